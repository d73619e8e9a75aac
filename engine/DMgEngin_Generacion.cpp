// The generation of each file of a run: the run rows, the definition, the temporary employee
// file and the magnetic file itself.
#include "engine/DMgEngin.h"
#include "engine/Progreso.h"
#include "parameters/DNmGenmg.h"
#include "data/SClientDataSet.h"

#include <QFile>
#include <QScopeGuard>

namespace {

QString CampoFila(SDataSet& ds, const char* nombre)
{
    return ds.FieldByName(QString::fromLatin1(nombre))->AsString();
}

} // namespace

QString CuentaDeEmpleados(const TArchivoCorrida& a)
{
    QString linea = QStringLiteral("Empleados seleccionados: %1; en el archivo: %2; no incluidos: %3; omitidos: %4")
                        .arg(a.Seleccionados)
                        .arg(a.Incluidos.size())
                        .arg(a.NoIncluidos.size())
                        .arg(a.Omitidos.size());
    if (a.Omitidos.isEmpty())
        return linea;
    // One count per cause, in the order they first appear.
    QStringList causas;
    QList<int> cuantos;
    for (const TEmpleadoCorrida& e : a.Omitidos) {
        const qsizetype i = causas.indexOf(e.Motivo);
        if (i < 0) {
            causas.append(e.Motivo);
            cuantos.append(1);
        } else {
            ++cuantos[i];
        }
    }
    QStringList partes;
    for (qsizetype i = 0; i < causas.size(); ++i)
        partes << (causas.size() == 1 ? causas.at(i) : QStringLiteral("%1: %2").arg(causas.at(i)).arg(cuantos.at(i)));
    return linea + QStringLiteral(" (causa: %1)").arg(partes.join(QStringLiteral("; ")));
}

bool FaltanEmpleados(const TArchivoCorrida& a)
{
    return !a.NoIncluidos.isEmpty() || !a.Omitidos.isEmpty();
}

bool TDtmMgEngine::UbicarArchivos(IUbicacionArchivos& pUbicacion)
{
    QList<TUbicacionArchivo> ubicaciones;
    for (const TSalidaPlaneada& s : std::as_const(FSalidas))
        ubicaciones.append({double(s.Codigo), s.Nombre, s.DirFisi});
    if (!pUbicacion.UbicarArchivos(ubicaciones))
        return false;
    for (qsizetype i = 0; i < FSalidas.size() && i < ubicaciones.size(); ++i)
        FSalidas[i].DirFisi = ubicaciones.at(i).DirFisi;
    return true;
}

// Every planned file in order; one that fails is an error against its code and the run goes on.
void TDtmMgEngine::GenerarArchivos()
{
    // The employees' scratch file never outlives the run, however it ends.
    const auto sinTemporal = qScopeGuard([] { QFile::remove(vx::MapPath(vx::suite::TemporaryEmployeesFile())); });
    Listado.CrearArchivoListado();
    for (const TSalidaPlaneada& salida : std::as_const(FSalidas)) {
        TArchivoCorrida archivo;
        archivo.Codigo = salida.Codigo;
        archivo.Nombre = salida.Nombre.trimmed();
        archivo.Ruta = vx::MapPath(salida.DirFisi);
        FArchivoActual = &archivo;
        try {
            GenerarSalida(salida);
        } catch (const std::exception& e) {
            const QString mensaje = QString::fromUtf8(e.what());
            RegistrarError(salida.Codigo, mensaje);
            archivo.Producido = false;
            archivo.Motivo = mensaje;
        }
        TerminarArchivo(archivo);
        FArchivoActual = nullptr;
        // How the selection went into this file; kept apart from the error lines, since an
        // employee of another entity is no error of the run.
        const QString cuenta = QStringLiteral("Definición %1 (%2): ").arg(archivo.Codigo).arg(archivo.Nombre) +
                               CuentaDeEmpleados(archivo);
        Progreso().MensajeDelProceso(cuenta);
        if (FaltanEmpleados(archivo))
            FResultado.Cuentas.append(cuenta);
        FResultado.Archivos.append(archivo);
    }
    Listado.CerrarArchivoListado();
    FResultado.Listado = vx::MapPath(vx::suite::ListingFile());
}

// The file's error lines join the run's, and no employee is counted into a file that does
// not exist.
void TDtmMgEngine::TerminarArchivo(TArchivoCorrida& pArchivo)
{
    FResultado.Errores += pArchivo.Errores;
    if (pArchivo.Producido) {
        for (const QString& linea : std::as_const(pArchivo.Listado))
            Listado.GrabarLineaListado(linea);
        return;
    }
    pArchivo.Listado.clear();
    if (pArchivo.Motivo.isEmpty())
        pArchivo.Motivo = QStringLiteral("No se generó el archivo.");
    for (TEmpleadoCorrida e : std::as_const(pArchivo.Incluidos)) {
        e.Motivo = QStringLiteral("No se generó el archivo: ") + pArchivo.Motivo;
        pArchivo.NoIncluidos.append(e);
    }
    pArchivo.Incluidos.clear();
    pArchivo.Lineas = 0;
}

void TDtmMgEngine::GenerarSalida(const TSalidaPlaneada& pSalida)
{
    const int codMagn = pSalida.Codigo;
    const bool enDefinicion = QryNmCaban->Active() && !QryNmCaban->IsEmpty() &&
                              QryNmCaban->FieldByName(QStringLiteral("COD_MAGN"))->AsInteger() == codMagn;
    if (!enDefinicion && !(QryNmCaban->Active() && QryNmCaban->Locate(QStringLiteral("COD_MAGN"), codMagn)))
        throw vx::EVxError(QStringLiteral("No pudo ser localizada la definición de magnético"));

    SClientDataSet& empleados = Empleados();
    // A filtered selection applies the new text at once; turning the filter on again would
    // only go over every employee a second time.
    empleados.SetFilter(TDtmNmGenmg::FiltroMoneda(CampoFila(*QryNmCaban, "TIP_MONE")));
    if (!empleados.Filtered())
        empleados.SetFiltered(true);

    FDatasets.ReConsultar(QryNmDeban.get(), {CodigoEmpresa(), codMagn});
    QryNmDeban->SetFilter(QString());
    QryNmDeban->SetFiltered(false);

    FPathArchivoMagnetico = pSalida.DirFisi;
    GenerarMagnetico();
}

// A file is complete under its final name or absent: whatever fails after the file was
// opened drops what was written, and the earlier file of that name stays.
void TDtmMgEngine::GenerarMagnetico()
{
    TArchivoCorrida sinCorrida;
    TArchivoCorrida& archivo = FArchivoActual ? *FArchivoActual : sinCorrida;
    archivo.Producido = false;
    try {
        LimpiarMemorias();
        if (FDefinicionVistaPrevia)
            FDefinicion = *FDefinicionVistaPrevia;
        else
            LeerDefinicion();
        if (FDefinicion.RegLine < 1) {
            // Nothing to copy the employee records with: refused before any file is made.
            const QString mensaje =
                QStringLiteral("La definición de magnético %1 (%2) tiene %3 registros "
                               "por línea; debe tener al menos 1. No se generó el archivo.")
                    .arg(FDefinicion.CodMagn)
                    .arg(FDefinicion.NomMagn.trimmed())
                    .arg(FDefinicion.RegLine);
            RegistrarError(FDefinicion.CodMagn, mensaje);
            archivo.Motivo = mensaje;
            return;
        }
        IniciarTotales();
        SeleccionarFuenteDatos();
        if (!FDefinicionVistaPrevia)
            Control.LimpiarTablaDeControl();
        const short repetido = PosicionRegistroRepetido();
        TotalesMagnetico.LG = repetido - 1;
        CalcularArchivoTemporal();
        const qint32 lineasTemporal = TotalesMagnetico.LG - (repetido - 1);

        if (!AbrirArchivoMagnetico())
            throw vx::EVxError(QStringLiteral("No se ha indicado la ruta del archivo magnético de "
                                              "la definición %1")
                                   .arg(FDefinicion.CodMagn));
        FArchivoMagnetico->Reescribir();
        Progreso().MensajeDelProceso(QStringLiteral("Grabando Archivo de Magnético..."));
        TotalesMagnetico.LG = 0;
        FAvisosEmpleado.clear();
        EscribirGrupos(short(lineasTemporal));
        // What the header and totals records changed, under no employee.
        for (const QString& aviso : std::as_const(FAvisosEmpleado))
            archivo.Avisos.append({0, QString(), aviso});
        Progreso().MensajeDelProceso(QStringLiteral("Cerrando Archivo de Magnético..."));
        QryFntDatos->Close();
        const int lineas = FArchivoMagnetico->LineasEscritas();
        CerrarArchivoMagnetico();
        archivo.Producido = true;
        archivo.Lineas = lineas;
    } catch (const std::exception& e) {
        const QString mensaje = QString::fromUtf8(e.what());
        FArchivoPreCalculoEmpleados->Descartar();
        FArchivoMagneticoAbierto = false;
        FArchivoMagnetico->Descartar();
        RegistrarError(QVariant(), mensaje);
        Progreso().MensajeDelProceso(mensaje);
        archivo.Motivo = mensaje;
    }
}

// The single groups in ascending ORD_REGI; at the detail group, the employee records.
void TDtmMgEngine::EscribirGrupos(short pSmLineasTemporal)
{
    const auto escribir = [&](short grupo) {
        if (grupo == FDefinicion.RegRepi) {
            TotalesMagnetico.LG += pSmLineasTemporal;
            Progreso().MensajeDelProceso(QStringLiteral("Abriendo Archivo de Magnético..."));
            CopiarArchivoTemporal(FDefinicion.RegLine);
        } else {
            ++TotalesMagnetico.LG;
            ArmarRegistro(grupo, false);
        }
    };
    // A preview's groups are those of the definition as edited, not the stored ones.
    if (FDefinicionVistaPrevia) {
        for (short grupo : FDefinicion.GruposConGenInte(QStringLiteral("N")))
            escribir(grupo);
        return;
    }
    RefrescarGrupos();
    FiltrarGrupos(QStringLiteral("N"));
    try {
        for (QryCtaReg->First(); !QryCtaReg->Eof(); QryCtaReg->Next())
            escribir(short(QryCtaReg->FieldByName(QStringLiteral("ORD_REGI"))->AsInteger()));
    } catch (...) {
        LimpiarFiltroGrupos();
        throw;
    }
    LimpiarFiltroGrupos();
}

bool TDtmMgEngine::AbrirArchivoMagnetico()
{
    FArchivoMagnetico->Cerrar();
    FArchivoMagneticoAbierto = false;
    if (!FPathArchivoMagnetico.isEmpty()) {
        FArchivoMagnetico->Asignar(FPathArchivoMagnetico);
        FArchivoMagnetico->FijarFinDeLinea(FDefinicion.FinDeLinea(), FDefinicion.SaltoFinal());
        FArchivoMagneticoAbierto = true;
    }
    return FArchivoMagneticoAbierto;
}

void TDtmMgEngine::CerrarArchivoMagnetico()
{
    if (FArchivoMagneticoAbierto) {
        FArchivoMagneticoAbierto = false;
        FArchivoMagnetico->Cerrar();
    }
}

void TDtmMgEngine::IniciarTotales()
{
    TotalesMagnetico = TTotalesMagnetico();
    TotalesMagnetico.FP = vx::Date();
    TotalesMagnetico.FA = PedidoEnCurso().FecApli;
    TotalesMagnetico.CR = ContarRegistros() - 1;
    TotalesMagnetico.CS = 0;   // a run's files are of no branch
    TotalesMagnetico.NU = vx::FormatDateTime(QStringLiteral("hhnnss"), vx::Now());
}

void TDtmMgEngine::RefrescarGrupos()
{
    LimpiarFiltroGrupos();
    FDatasets.ReConsultar(QryCtaReg.get(), {CodigoEmpresa(), FDefinicion.CodMagn});
}

void TDtmMgEngine::FiltrarGrupos(const QString& pStGenInte)
{
    QryCtaReg->SetFilter(QStringLiteral("GEN_INTE = %1").arg(QStringLiteral("'%1'").arg(pStGenInte)));
    QryCtaReg->SetFiltered(true);
}

void TDtmMgEngine::LimpiarFiltroGrupos()
{
    QryCtaReg->SetFilter(QString());
    QryCtaReg->SetFiltered(false);
}

short TDtmMgEngine::ContarRegistros()
{
    if (FDefinicionVistaPrevia)
        return short(FDefinicion.Grupos.size());
    RefrescarGrupos();
    return QryCtaReg->Active() ? short(QryCtaReg->RecordCount()) : 0;
}

short TDtmMgEngine::PosicionRegistroRepetido()
{
    if (FDefinicionVistaPrevia)
        return FDefinicion.Grupo(FDefinicion.RegRepi) ? FDefinicion.RegRepi : 0;
    RefrescarGrupos();
    if (!QryCtaReg->Active())
        return 0;
    const bool hallado = QryCtaReg->Locate(QStringLiteral("ORD_REGI"), FDefinicion.RegRepi);
    QryCtaReg->First();
    return hallado ? FDefinicion.RegRepi : 0;
}

void TDtmMgEngine::CopiarArchivoTemporal(short pSmRegistrosPorLinea)
{
    Progreso().MensajeDelProceso(QStringLiteral("Abriendo Archivo Temporal de Empleados..."));
    TArchivoTexto& temporal = *FArchivoPreCalculoEmpleados;
    temporal.Reiniciar();
    try {
        QStringList lote;
        QString linea;
        bool quedan = true;
        while (quedan) {
            lote.clear();
            while (lote.size() < pSmRegistrosPorLinea && (quedan = temporal.LeerLinea(linea)))
                lote.append(linea);
            if (lote.isEmpty())
                break;
            for (int i = 0; i < pSmRegistrosPorLinea; ++i)
                FArchivoMagnetico->Escribir(i < lote.size()
                                                ? lote.at(i)
                                                : RepetirCaracter(QLatin1Char('0'), int(lote.first().size())));
            FArchivoMagnetico->EscribirLinea();
        }
    } catch (...) {
        temporal.Cerrar();
        throw;
    }
    temporal.Cerrar();
}
