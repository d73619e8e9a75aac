#pragma once
// The UI seam: every message box and modal dialog of the module is asked through here.
// The GUI answers with real windows (ui/); the batch runner and the tests answer from
// a script and keep a record of what was asked.

#include <QList>
#include <QString>
#include <QVariantMap>
#include <functional>

namespace vx {

enum class MsgKind { Information, Warning, Error, Confirmation };
enum MsgButton { mbOK = 1, mbCancel = 2, mbYes = 4, mbNo = 8 };
enum ModalResult { mrNone = 0, mrOk = 1, mrCancel = 2, mrYes = 6, mrNo = 7 };

struct UiRequest
{
    QString kind;      // "message" or the dialog's name ("TFrmDirect", "TCaptura", ...)
    QString caption;
    QString text;
    MsgKind msgKind = MsgKind::Information;
    int buttons = mbOK;
    QVariantMap data;  // what the dialog is given
};

class UiSeam
{
public:
    virtual ~UiSeam() = default;
    // Shows a message box; returns the ModalResult of the button chosen.
    virtual int MessageBox(const UiRequest& request) = 0;
    // Runs a modal dialog by name. `data` carries the dialog's input and, on mrOk, its answers.
    virtual int ShowDialog(const UiRequest& request, QVariantMap& data) = 0;
};

// The seam in force; by default a scripted seam that answers OK to everything.
UiSeam& Ui();
// Installs a seam (not owned); nullptr restores the default.
void SetUi(UiSeam* seam);

// Message helpers with the application's title as caption.
void ShowMessage(const QString& text);
int MessageDlg(const QString& text, MsgKind kind, int buttons);

// Asks the file dialog `kind` ("GuardarArchivo" or "AbrirArchivo") for a path. `data` gives
// "titulo" (also the caption), "carpeta", "archivo", "filtro"; the answer is its "ruta".
// Empty when cancelled or when nothing was chosen.
QString PedirRuta(const QString& kind, const QVariantMap& data);

// Answers from a script and records what was asked: for the batch runner and the tests.
class ScriptedUi : public UiSeam
{
public:
    using DialogAnswer = std::function<int(const UiRequest&, QVariantMap&)>;

    int MessageBox(const UiRequest& request) override;
    int ShowDialog(const UiRequest& request, QVariantMap& data) override;

    // Answers for message boxes, used in order; when none is left the default applies.
    QList<int> messageAnswers;
    int defaultMessageAnswer = mrOk;
    // Answers for dialogs by name; a dialog without one returns defaultDialogAnswer.
    QMap<QString, DialogAnswer> dialogAnswers;
    int defaultDialogAnswer = mrOk;

    QList<UiRequest> asked; // every request, in order
    QStringList messageTexts() const;
};

} // namespace vx
