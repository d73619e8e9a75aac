#pragma once
// What a long operation reports while it works, and the stop request it polls between items.
// The interface alone, low in the house: the parameters data module (the payment register)
// reports through it as well as the engine and the SUNAT run. Its model and windows are in
// engine/Progreso.h and windows/.

#include "runtime/VxRuntime.h"

#include <QString>

class IProgreso
{
public:
    virtual ~IProgreso() = default;

    // Starts a count of pCantidadDeRegistros items; with pResetAll also the errors, the
    // times and the stop request.
    virtual void Inicializar(int pCantidadDeRegistros, bool pResetAll) = 0;
    virtual void NombreItemActual(const QString& Value) = 0;
    // Same, but the number shown becomes pInRegActu instead of the next one.
    virtual void NombreItemActual(const QString& Value, int pInRegActu) = 0;
    // Item name = name, three blanks, the identification as a whole number.
    virtual void EmpleadoActual(const QString& pNombre, vx::extended pIdentificacion) = 0;
    virtual void EmpleadoActual(const QString& pNombre, int pInRegActu,
                                vx::extended pIdentificacion) = 0;
    virtual void ItemActualTerminado() = 0;
    virtual void EmpleadoActualTerminado() = 0;
    // Puts the bar at pInRegActu instead of advancing it by one.
    virtual void EmpleadoActualTerminado(int pInRegActu) = 0;
    // Ignored once a stop was requested, so "DETENIENDO EL PROCESO..." stays visible.
    virtual void MensajeDelProceso(const QString& Value) = 0;
    // A non-empty text counts one error; an empty one clears the last error.
    virtual void UltimoError(const QString& Value) = 0;
    virtual void Finalizar() = 0;

    // False once the user asked to stop; loops check it between items.
    virtual bool ContinuarProceso() const = 0;
    virtual void DetenerProceso() = 0;
    // Lets pending window messages run (e.g. while a long query opens).
    virtual void ProcesarMensajes() {}
};

// A progress that shows nothing and never asks to stop: for work that reports to nobody (a
// definition's preview, tests); a caller overrides what it wants to hear.
class TProgresoMudo : public IProgreso
{
public:
    void Inicializar(int, bool) override {}
    void NombreItemActual(const QString&) override {}
    void NombreItemActual(const QString&, int) override {}
    void EmpleadoActual(const QString&, vx::extended) override {}
    void EmpleadoActual(const QString&, int, vx::extended) override {}
    void ItemActualTerminado() override {}
    void EmpleadoActualTerminado() override {}
    void EmpleadoActualTerminado(int) override {}
    void MensajeDelProceso(const QString&) override {}
    void UltimoError(const QString&) override {}
    void Finalizar() override {}
    bool ContinuarProceso() const override { return true; }
    void DetenerProceso() override {}
};
