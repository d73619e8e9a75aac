#pragma once
// Part of TDtmMgEngine (see DMgEngin.h): the error log of a generation.

class TGnLibreLog;

class TMgErrores
{
public:
    // pLog is the general library's log; nullptr means the module's DtmGnLibre.
    explicit TMgErrores(TGnLibreLog* pLog = nullptr);
    virtual ~TMgErrores() = default;

    // Starts a new error log for one generation: clears the library's error indicator and
    // its local error list. Called before each layout definition and before a SUNAT run.
    void IniciarArchivoDeErrores();

    void AsignarLog(TGnLibreLog* pLog) { FLog = pLog; }

private:
    TGnLibreLog* FLog;
};
