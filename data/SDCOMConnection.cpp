/*
 * Gives datasets their application server, either one of its own, opened on first use, or one
 * borrowed from a caller. A borrowed server takes precedence and is never opened or closed here.
 * AppServer() connects when needed, so datasets need no earlier SetConnected call.
 */
#include "data/SDCOMConnection.h"

SDCOMConnection::SDCOMConnection(QObject* owner) : QObject(owner)
{
}

SDCOMConnection::~SDCOMConnection() = default;

QString SDCOMConnection::DefaultAddress()
{
    const QString configured = qEnvironmentVariable("VEXORA_DB");
    return configured.trimmed().isEmpty() ? vx::TAppServer::DefaultAddress() : configured.trimmed();
}

bool SDCOMConnection::Connected() const
{
    if (m_borrowed)
        return m_borrowed->IsOpen();
    return m_own && m_own->IsOpen();
}

void SDCOMConnection::SetConnected(bool connected)
{
    if (connected == Connected())
        return;
    if (m_borrowed) {
        if (connected)
            throw vx::EDatabaseError(QStringLiteral("El servidor de aplicaciones compartido no está abierto."));
        return; // the owner of a shared server closes it
    }
    if (connected) {
        auto server = std::make_unique<vx::TAppServer>();
        // Opened while still a local: if Open throws, m_own is untouched and the connection stays
        // closed.
        server->Open(Address.trimmed().isEmpty() ? DefaultAddress() : Address);
        m_own = std::move(server);
    } else {
        m_own.reset();
    }
    emit ConnectionChanged(connected);
}

void SDCOMConnection::SetAppServer(vx::TAppServer* server)
{
    m_borrowed = server;
    // Borrowing drops the own server; passing null leaves an own one in place.
    if (server)
        m_own.reset();
    emit ConnectionChanged(Connected());
}

vx::TAppServer* SDCOMConnection::AppServer()
{
    if (!Connected())
        SetConnected(true);
    return m_borrowed ? m_borrowed : m_own.get();
}
