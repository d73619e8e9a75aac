#pragma once
// Reports measure their texts with fonts: a test program that prepares reports includes this
// header (once) and gets one offscreen QGuiApplication for all its tests.

#include <QGuiApplication>

#include <gtest/gtest.h>

#include <memory>

namespace vx::test {

class EntornoGrafico : public ::testing::Environment
{
public:
    void SetUp() override
    {
        if (qgetenv("QT_QPA_PLATFORM").isEmpty())
            qputenv("QT_QPA_PLATFORM", "offscreen");
        m_app = std::make_unique<QGuiApplication>(m_argc, m_argv);
    }
    void TearDown() override { m_app.reset(); }

private:
    int m_argc = 1;
    char m_nombre[16] = "vexora_pruebas";
    char* m_argv[2] = {m_nombre, nullptr};
    std::unique_ptr<QGuiApplication> m_app;
};

inline ::testing::Environment* const kEntornoGrafico = ::testing::AddGlobalTestEnvironment(new EntornoGrafico);

} // namespace vx::test
