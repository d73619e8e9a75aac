#include "session/VxUi.h"
#include "session/Ugnproce.h"

namespace vx {

namespace {
UiSeam* installed = nullptr;
ScriptedUi& defaultSeam()
{
    static ScriptedUi seam;
    return seam;
}
} // namespace

UiSeam& Ui()
{
    return installed ? *installed : defaultSeam();
}

void SetUi(UiSeam* seam)
{
    installed = seam;
}

void ShowMessage(const QString& text)
{
    UiRequest r;
    r.kind = QStringLiteral("message");
    r.caption = Application()->Title;
    r.text = text;
    Ui().MessageBox(r);
}

int MessageDlg(const QString& text, MsgKind kind, int buttons)
{
    UiRequest r;
    r.kind = QStringLiteral("message");
    r.caption = Application()->Title;
    r.text = text;
    r.msgKind = kind;
    r.buttons = buttons;
    return Ui().MessageBox(r);
}

QString PedirRuta(const QString& kind, const QVariantMap& data)
{
    UiRequest r;
    r.kind = kind;
    r.caption = data.value(QStringLiteral("titulo")).toString();
    r.data = data;
    QVariantMap respuesta = data;
    if (Ui().ShowDialog(r, respuesta) != mrOk)
        return QString();
    return respuesta.value(QStringLiteral("ruta")).toString();
}

int ScriptedUi::MessageBox(const UiRequest& request)
{
    asked.append(request);
    if (!messageAnswers.isEmpty())
        return messageAnswers.takeFirst();
    return defaultMessageAnswer;
}

int ScriptedUi::ShowDialog(const UiRequest& request, QVariantMap& data)
{
    asked.append(request);
    auto it = dialogAnswers.find(request.kind);
    if (it != dialogAnswers.end())
        return it.value()(request, data);
    return defaultDialogAnswer;
}

QStringList ScriptedUi::messageTexts() const
{
    QStringList texts;
    for (const UiRequest& r : asked)
        if (r.kind == QLatin1String("message"))
            texts << r.text;
    return texts;
}

} // namespace vx
