// The file-location dialog through the UI seam and the text files of a run.
#include "engine/DMgEngin_Archivos.h"

#include "session/VxUi.h"
#include "runtime/VxRuntime.h"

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
    TDestinoTexto Destino = TDestinoTexto::Archivo;
    std::unique_ptr<vx::TVxTextWriter> Escritor;
    std::unique_ptr<vx::TVxTextReader> Lector;
    int Lineas = 0;
    // In memory: the lines being written (and the unfinished one), the completed ones, and
    // the next one to read.
    bool EscribiendoMemoria = false;
    bool LeyendoMemoria = false;
    QStringList Pendientes;
    QString Parcial;
    QStringList Completas;
    qsizetype Siguiente = 0;
    // A line end of its own: each one is written before the next text, so that the last
    // line can go without it.
    QString Fin = QStringLiteral("\r\n");
    bool SaltoFinal = true;
    bool FinPendiente = false;

    bool FinPropio() const { return !(SaltoFinal && Fin == QLatin1String("\r\n")); }
    void SoltarFin()
    {
        if (FinPendiente)
            Escritor->Write(Fin);
        FinPendiente = false;
    }

    bool EnMemoria() const { return Destino == TDestinoTexto::Memoria; }
};

TArchivoTexto::TArchivoTexto(TDestinoTexto destino) : FImpl(std::make_unique<TImpl>())
{
    FImpl->Destino = destino;
}

// A file never closed is not complete: it is discarded, the earlier one stays.
TArchivoTexto::~TArchivoTexto()
{
    Descartar();
}

void TArchivoTexto::Asignar(const QString& ruta)
{
    Cerrar();
    FRuta = ruta;
}

void TArchivoTexto::Reescribir()
{
    Cerrar();
    FImpl->Lineas = 0;
    if (FImpl->EnMemoria()) {
        FImpl->Pendientes.clear();
        FImpl->Parcial.clear();
        FImpl->EscribiendoMemoria = true;
        return;
    }
    FImpl->FinPendiente = false;
    FImpl->Escritor = std::make_unique<vx::TVxTextWriter>();
    if (FImpl->Destino == TDestinoTexto::Borrador)
        FImpl->Escritor->RewriteScratch(FRuta);
    else
        FImpl->Escritor->Rewrite(FRuta);
}

void TArchivoTexto::Reiniciar()
{
    Cerrar();
    if (FImpl->EnMemoria()) {
        FImpl->Siguiente = 0;
        FImpl->LeyendoMemoria = true;
        return;
    }
    FImpl->Lector = std::make_unique<vx::TVxTextReader>(FRuta);
}

void TArchivoTexto::Escribir(const QString& texto)
{
    if (FImpl->EscribiendoMemoria) {
        FImpl->Parcial += texto;
        return;
    }
    if (!FImpl->Escritor)
        throw vx::EVxError(QStringLiteral("El archivo %1 no está abierto para escritura").arg(FRuta));
    FImpl->SoltarFin();
    FImpl->Escritor->Write(texto);
}

void TArchivoTexto::FijarFinDeLinea(const QString& fin, bool saltoFinal)
{
    FImpl->Fin = fin;
    FImpl->SaltoFinal = saltoFinal;
}

void TArchivoTexto::EscribirLinea(const QString& texto)
{
    if (FImpl->EscribiendoMemoria) {
        FImpl->Pendientes.append(FImpl->Parcial + texto);
        FImpl->Parcial.clear();
        ++FImpl->Lineas;
        return;
    }
    if (!FImpl->Escritor)
        throw vx::EVxError(QStringLiteral("El archivo %1 no está abierto para escritura").arg(FRuta));
    if (FImpl->FinPropio()) {
        FImpl->SoltarFin();
        FImpl->Escritor->Write(texto);
        FImpl->FinPendiente = true;
    } else {
        FImpl->Escritor->WriteLine(texto);
    }
    ++FImpl->Lineas;
}

bool TArchivoTexto::LeerLinea(QString& linea)
{
    if (FImpl->LeyendoMemoria) {
        if (FImpl->Siguiente >= FImpl->Completas.size())
            return false;
        linea = FImpl->Completas.at(FImpl->Siguiente++);
        return true;
    }
    if (!FImpl->Lector)
        throw vx::EVxError(QStringLiteral("El archivo %1 no está abierto para lectura").arg(FRuta));
    return FImpl->Lector->ReadLine(linea);
}

bool TArchivoTexto::Abierto() const
{
    return FImpl->Escritor || FImpl->Lector || FImpl->EscribiendoMemoria || FImpl->LeyendoMemoria;
}

void TArchivoTexto::Cerrar()
{
    FImpl->LeyendoMemoria = false;
    if (FImpl->EscribiendoMemoria) {
        FImpl->EscribiendoMemoria = false;
        // The writer ends a file with the unfinished line as it stands, without a line end.
        if (!FImpl->Parcial.isEmpty())
            FImpl->Pendientes.append(FImpl->Parcial);
        FImpl->Parcial.clear();
        FImpl->Completas = std::move(FImpl->Pendientes);
        FImpl->Pendientes.clear();
    }
    FImpl->Lector.reset();
    if (FImpl->Escritor) {
        if (FImpl->SaltoFinal)
            FImpl->SoltarFin();
        FImpl->FinPendiente = false;
        std::unique_ptr<vx::TVxTextWriter> escritor = std::move(FImpl->Escritor);
        escritor->Close();
    }
}

void TArchivoTexto::Descartar()
{
    FImpl->LeyendoMemoria = false;
    if (FImpl->EscribiendoMemoria) {
        FImpl->EscribiendoMemoria = false;
        FImpl->Pendientes.clear();
        FImpl->Parcial.clear();
    }
    FImpl->Lector.reset();
    if (FImpl->Escritor) {
        std::unique_ptr<vx::TVxTextWriter> escritor = std::move(FImpl->Escritor);
        escritor->Discard();
    }
}

int TArchivoTexto::LineasEscritas() const
{
    return FImpl->Lineas;
}

QStringList TArchivoTexto::LineasEnMemoria() const
{
    return FImpl->Completas;
}
