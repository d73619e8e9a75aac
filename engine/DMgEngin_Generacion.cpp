#include "engine/DMgEngin_Generacion.h"

#include "host/VxUi.h"
#include "host/runtime/VxRuntime.h"

#include <QVariantList>

// --- File-location dialog through the UI seam ---------------------------------------------

QVariantMap TUbicacionPorSeam::DatosDialogo(const QList<TUbicacionArchivo>& filas)
{
    QVariantList lista;
    for (const TUbicacionArchivo& f : filas)
        lista.append(QVariantMap{{QStringLiteral("cod_magn"), f.CodMagn},
                                 {QStringLiteral("nom_magn"), f.NomMagn},
                                 {QStringLiteral("dir_fisi"), f.DirFisi}});
    return {{QStringLiteral("filas"), lista}};
}

void TUbicacionPorSeam::LeerRespuesta(const QVariantMap& datos, QList<TUbicacionArchivo>& filas)
{
    const QVariantList lista = datos.value(QStringLiteral("filas")).toList();
    for (qsizetype i = 0; i < lista.size() && i < filas.size(); ++i) {
        const QVariantMap fila = lista.at(i).toMap();
        if (fila.contains(QStringLiteral("dir_fisi")))
            filas[i].DirFisi = fila.value(QStringLiteral("dir_fisi")).toString();
    }
}

bool TUbicacionPorSeam::UbicarArchivos(QList<TUbicacionArchivo>& filas)
{
    vx::UiRequest pedido;
    pedido.kind = QStringLiteral("TFrmDirect");
    pedido.caption = QStringLiteral("Ubicación de Archivos");
    pedido.data = DatosDialogo(filas);
    QVariantMap datos = pedido.data;
    if (vx::Ui().ShowDialog(pedido, datos) != vx::mrOk)
        return false;
    LeerRespuesta(datos, filas);
    return true;
}

// --- Text files of the run --------------------------------------------------------------------

struct TArchivoTexto::TImpl
{
    std::unique_ptr<vx::TVxTextWriter> Escritor;
    std::unique_ptr<vx::TVxTextReader> Lector;
};

TArchivoTexto::TArchivoTexto() : FImpl(std::make_unique<TImpl>()) {}

TArchivoTexto::~TArchivoTexto()
{
    try {
        Cerrar();
    } catch (...) {
        // A destructor cannot report; Cerrar is called explicitly where it matters.
    }
}

void TArchivoTexto::Asignar(const QString& ruta)
{
    Cerrar();
    FRuta = ruta;
}

void TArchivoTexto::Reescribir()
{
    Cerrar();
    FImpl->Escritor = std::make_unique<vx::TVxTextWriter>();
    FImpl->Escritor->Rewrite(FRuta);
}

void TArchivoTexto::Reiniciar()
{
    Cerrar();
    FImpl->Lector = std::make_unique<vx::TVxTextReader>(FRuta);
}

void TArchivoTexto::Escribir(const QString& texto)
{
    if (!FImpl->Escritor)
        throw vx::EVxError(QStringLiteral("El archivo %1 no está abierto para escritura").arg(FRuta));
    FImpl->Escritor->Write(texto);
}

void TArchivoTexto::EscribirLinea(const QString& texto)
{
    if (!FImpl->Escritor)
        throw vx::EVxError(QStringLiteral("El archivo %1 no está abierto para escritura").arg(FRuta));
    FImpl->Escritor->WriteLine(texto);
}

bool TArchivoTexto::LeerLinea(QString& linea)
{
    if (!FImpl->Lector)
        throw vx::EVxError(QStringLiteral("El archivo %1 no está abierto para lectura").arg(FRuta));
    return FImpl->Lector->ReadLine(linea);
}

bool TArchivoTexto::Abierto() const
{
    return FImpl->Escritor || FImpl->Lector;
}

void TArchivoTexto::Cerrar()
{
    FImpl->Lector.reset();
    if (FImpl->Escritor) {
        std::unique_ptr<vx::TVxTextWriter> escritor = std::move(FImpl->Escritor);
        escritor->Close();
    }
}

// --- The generation run ----------------------------------------------------------------------

#include "engine/DMgEngin.h"
#include "engine/Progreso.h"
#include "frontend/DNmGenmg.h"
#include "host/data/SClientDataSet.h"
#include "library/UGnLibre_Log.h"

namespace {

QString CampoFila(SDataSet& ds, const char* nombre)
{
    return ds.FieldByName(QString::fromLatin1(nombre))->AsString();
}

// "cod_empl > 0", plus the currency when the definition pays in one only.
QString FiltroMoneda(const QString& tipMone)
{
    if (tipMone.isEmpty())
        return QStringLiteral("cod_empl > 0");
    QString citado = tipMone;
    citado.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QStringLiteral("cod_empl > 0 and tip_mone = '%1'").arg(citado);
}

} // namespace

bool TDtmMgEngine::UbicarArchivos()
{
    SClientDataSet& filas = FilaCorrida();
    QList<TUbicacionArchivo> ubicaciones;
    for (filas.First(); !filas.Eof(); filas.Next())
        ubicaciones.append({double(filas.FieldByName(QStringLiteral("cod_magn"))->AsFloat()),
                            CampoFila(filas, "nom_magn"), CampoFila(filas, "dir_fisi")});
    IUbicacionArchivos& dialogo = FUbicacion ? *FUbicacion : FUbicacionPorSeam;
    if (!dialogo.UbicarArchivos(ubicaciones))
        return false;
    int i = 0;
    for (filas.First(); !filas.Eof() && i < ubicaciones.size(); filas.Next(), ++i) {
        if (CampoFila(filas, "dir_fisi") == ubicaciones.at(i).DirFisi)
            continue;
        filas.Edit();
        filas.FieldByName(QStringLiteral("dir_fisi"))->SetAsString(ubicaciones.at(i).DirFisi);
        filas.Post();
    }
    return true;
}

void TDtmMgEngine::Magnetico()
{
    if (QryNmCaban->Active())
        QryNmCaban->First();
    if (!UbicarArchivos())
        return;
    AsignarLog(&LogGeneral());
    IniciarArchivoDeErrores();
    CrearArchivoListado();
    bool huboErrores = false;
    SClientDataSet& filas = FilaCorrida();
    for (filas.First(); !filas.Eof(); filas.Next()) {
        try {
            GenerarFilaCorrida();
        } catch (const std::exception& e) {
            RegistrarError(filas.FieldByName(QStringLiteral("cod_magn"))->Value(),
                           QString::fromUtf8(e.what()));
        }
        if (LogGeneral().gBoIndErro)
            huboErrores = true;
    }
    LogGeneral().gBoIndErro = huboErrores;
    CerrarArchivoListado();
}

void TDtmMgEngine::GenerarFilaCorrida()
{
    SClientDataSet& fila = FilaCorrida();
    const int codMagn = fila.FieldByName(QStringLiteral("cod_magn"))->AsInteger();
    const bool enDefinicion = QryNmCaban->Active() && !QryNmCaban->IsEmpty() &&
                              QryNmCaban->FieldByName(QStringLiteral("COD_MAGN"))->AsInteger() == codMagn;
    if (!enDefinicion && !(QryNmCaban->Active() && QryNmCaban->Locate(QStringLiteral("COD_MAGN"), codMagn)))
        throw vx::EVxError(QStringLiteral("No pudo ser localizada la definición de magnético"));

    SClientDataSet& empleados = Empleados();
    empleados.SetFilter(FiltroMoneda(CampoFila(*QryNmCaban, "TIP_MONE")));
    empleados.SetFiltered(true);

    FDatasets.ReConsultar(QryNmDeban.get(), {CodigoEmpresa(), codMagn});
    QryNmDeban->SetFilter(QString());
    QryNmDeban->SetFiltered(false);

    FPathArchivoMagnetico = CampoFila(fila, "dir_fisi");
    GenerarMagnetico();
}

void TDtmMgEngine::GenerarMagnetico()
{
    try {
        AsignarLog(&LogGeneral());
        IniciarArchivoDeErrores();
        LimpiarMemorias();
        LeerDefinicion();
        if (FDefinicion.RegLine < 1) {
            // Nothing to copy the employee records with: refused before any file is made.
            RegistrarError(FDefinicion.CodMagn,
                           QStringLiteral("La definición de magnético %1 (%2) tiene %3 registros "
                                          "por línea; debe tener al menos 1. No se generó el archivo.")
                               .arg(FDefinicion.CodMagn)
                               .arg(FDefinicion.NomMagn.trimmed())
                               .arg(FDefinicion.RegLine));
            CerrarArchivoMagnetico();
            return;
        }
        IniciarTotales();
        SeleccionarFuenteDatos();
        LimpiarTablaDeControl();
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
        EscribirGrupos(short(lineasTemporal));
        Progreso().MensajeDelProceso(QStringLiteral("Cerrando Archivo de Magnético..."));
        QryFntDatos->Close();
        CerrarArchivoMagnetico();
    } catch (const std::exception& e) {
        const QString mensaje = QString::fromUtf8(e.what());
        FArchivoPreCalculoEmpleados->Cerrar();
        RegistrarError(QVariant(), mensaje);
        Progreso().MensajeDelProceso(mensaje);
        try {
            CerrarArchivoMagnetico();
        } catch (const std::exception& cierre) {
            RegistrarError(QVariant(), QString::fromUtf8(cierre.what()));
        }
    }
}

// The single groups in ascending ORD_REGI; at the detail group, the employee records.
void TDtmMgEngine::EscribirGrupos(short pSmLineasTemporal)
{
    RefrescarGrupos();
    FiltrarGrupos(QStringLiteral("N"));
    try {
        for (QryCtaReg->First(); !QryCtaReg->Eof(); QryCtaReg->Next()) {
            const short grupo = short(QryCtaReg->FieldByName(QStringLiteral("ORD_REGI"))->AsInteger());
            if (grupo == FDefinicion.RegRepi) {
                TotalesMagnetico.LG += pSmLineasTemporal;
                Progreso().MensajeDelProceso(QStringLiteral("Abriendo Archivo de Magnético..."));
                CopiarArchivoTemporal(FDefinicion.RegLine);
            } else {
                ++TotalesMagnetico.LG;
                ArmarRegistro(grupo, false);
            }
        }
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
    SClientDataSet& fila = FilaCorrida();
    TotalesMagnetico = TTotalesMagnetico();
    TotalesMagnetico.FP = vx::Date();
    TotalesMagnetico.FA = fila.FieldByName(QStringLiteral("fec_apli"))->AsDateTime();
    TotalesMagnetico.CR = ContarRegistros() - 1;
    TotalesMagnetico.CS = fila.FieldByName(QStringLiteral("cod_sucu"))->AsFloat();
    TotalesMagnetico.NU = vx::FormatDateTime(QStringLiteral("hhnnss"), vx::Now());
}

void TDtmMgEngine::RefrescarGrupos()
{
    LimpiarFiltroGrupos();
    FDatasets.ReConsultar(QryCtaReg.get(),
                          {CodigoEmpresa(), FilaCorrida().FieldByName(QStringLiteral("cod_magn"))->AsInteger()});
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
    RefrescarGrupos();
    return QryCtaReg->Active() ? short(QryCtaReg->RecordCount()) : 0;
}

short TDtmMgEngine::PosicionRegistroRepetido()
{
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
