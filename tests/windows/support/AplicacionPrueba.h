#pragma once
// The frontend tests run widgets offscreen: one QApplication for the whole test program,
// created by a global test environment (support/AplicacionPrueba.cpp).

#include "session/VxUi.h"

#include <gtest/gtest.h>

// Installs a scripted seam for one test and restores the default afterwards.
class SeamGuionado
{
public:
    SeamGuionado() { vx::SetUi(&ui); }
    ~SeamGuionado() { vx::SetUi(nullptr); }
    SeamGuionado(const SeamGuionado&) = delete;
    SeamGuionado& operator=(const SeamGuionado&) = delete;
    vx::ScriptedUi ui;
};
