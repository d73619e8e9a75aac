#pragma once
// Fixed work paths keep the suite's form in the code ("C:\Vexora\Ruda\nm\wrk\") and are
// mapped to the root folder here.

#include <QString>

namespace vx {

// The root folder: SetRootFolder's value, else the setting VEXORA_ROOT, else ~/Vexora.
QString RootFolder();
void SetRootFolder(const QString& folder); // tests and the batch runner; empty resets

// "C:\Vexora\..." (prefix in any case, either slash) to the root folder plus the rest
// with "\" turned into "/"; other paths are returned unchanged.
QString MapPath(const QString& suitePath);

// Creates a folder and its missing parents; false when it cannot.
bool ForceDirectories(const QString& folder);
// Creates the missing parent folders of a file's path (mapped); EVxError naming the folder
// when it cannot.
void EnsureParentFolder(const QString& filePath);

} // namespace vx
