#include "host/Ugnproce.h"

QString gStParSrv;
QString gStParUsu;
QString gStParPas;
QString gStParEmp;
QString gStParHpv;
QStringList* gSlParams = nullptr;
QString gStAliasCnx;
QString gStProtocolo;
QString gStVersionCliente;
QString gStFechaCliente;
QString gStServerGUID;
QString gStServerName;
QString gStServerGUIDNet;
QString gStServerNameNet;
QString gStPublicKeyToken;
QString gStNombProg;
QString gStCodiEmpr;
QString gStCodiUsua;
int gInSessionID = 0;
bool gBoUsuaAudi = false;

TVxApplication* Application()
{
    static TVxApplication* app = new TVxApplication;
    return app;
}
