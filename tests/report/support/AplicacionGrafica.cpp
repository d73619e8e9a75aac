// The report tests measure texts with fonts and open the preview window: one QApplication,
// offscreen, for the whole test program.
#include <QApplication>

#include <gtest/gtest.h>

#include <memory>

namespace {

class EntornoGrafico : public ::testing::Environment
{
public:
    void SetUp() override
    {
        if (qgetenv("QT_QPA_PLATFORM").isEmpty())
            qputenv("QT_QPA_PLATFORM", "offscreen");
        m_app = std::make_unique<QApplication>(m_argc, m_argv);
    }
    void TearDown() override { m_app.reset(); }

private:
    int m_argc = 1;
    char m_nombre[12] = "report_test";
    char* m_argv[2] = {m_nombre, nullptr};
    std::unique_ptr<QApplication> m_app;
};

[[maybe_unused]] ::testing::Environment* const entorno =
    ::testing::AddGlobalTestEnvironment(new EntornoGrafico);

} // namespace
