#pragma once

#include <QString>
#include <functional>

namespace cw {

// What packing a folder did.
struct PackResult {
    bool ok = false;
    QString error; // why not, for the user (the file or folder that failed, and the system's word)
    qint64 files = 0;
    qint64 bytes = 0; // of the files packed (before compression)
};

// Reports packing progress (bytes of file data done, of total); returning false stops the packing.
using PackProgress = std::function<bool(qint64 done, qint64 total)>;

// Packs folder into a ZIP file at zip_path, each entry named "<folder's name>/<relative path>",
// streamed through a small buffer (memory does not grow with the folder). Links and special
// files are left out: what they point to may lie outside the folder. A stopped or failed packing
// removes zip_path. Runs on any thread; progress is called on the calling one.
PackResult pack_folder(const QString& folder, const QString& zip_path, const PackProgress& progress = {});

} // namespace cw
