/*
 * Registers a global environment during static initialisation, so the application exists before
 * the first test's SetUp and goes after the last. A platform already set in the environment is
 * kept.
 */
#include "AplicacionPrueba.h"

#include <QApplication>
#include <memory>

namespace {

class EntornoAplicacion : public ::testing::Environment
{
public:
    void SetUp() override
    {
        qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
        m_app = std::make_unique<QApplication>(m_argc, m_argv);
    }
    void TearDown() override { m_app.reset(); }

private:
    // QApplication keeps references to these, so they must outlive it.
    int m_argc = 1;
    char m_nombre[16] = "frontend_test";
    char* m_argv[2] = {m_nombre, nullptr};
    std::unique_ptr<QApplication> m_app;
};

[[maybe_unused]] ::testing::Environment* const entorno =
    ::testing::AddGlobalTestEnvironment(new EntornoAplicacion);

} // namespace
