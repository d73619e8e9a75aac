#pragma once
// The connection to the application server. The server object is reached for late-bound
// calls through AppServer(). It either borrows a server (SetAppServer) or opens its own on
// Address (empty: the VEXORA_DB environment setting, else vx::TAppServer::DefaultAddress()).

#include "server/VxAppServer.h"

#include <QObject>
#include <QString>
#include <memory>

class SDCOMConnection : public QObject
{
    Q_OBJECT
public:
    explicit SDCOMConnection(QObject* owner = nullptr);
    ~SDCOMConnection() override;

    QString Address;

    bool Connected() const;
    void SetConnected(bool connected); // EDatabaseError when the server cannot be opened
    void Open() { SetConnected(true); }
    void Close() { SetConnected(false); }

    // Uses a server owned elsewhere (not owned; nullptr returns to an own server).
    void SetAppServer(vx::TAppServer* server);
    // The server object; connects first when needed.
    vx::TAppServer* AppServer();

    // The address used when Address is empty.
    static QString DefaultAddress();

signals:
    void ConnectionChanged(bool connected);

private:
    vx::TAppServer* m_borrowed = nullptr;
    std::unique_ptr<vx::TAppServer> m_own;
};
