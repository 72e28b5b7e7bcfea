#pragma once

namespace corvix {

class TMyIniFile;

// Saves a settings store that may hold secrets (FTP passwords, mail login)
// as a local file readable and writable by its owner only (mode 0600).
// The new file has that mode before its content is written, so no other
// user can read it at any moment; the old content is replaced only once
// the new content is complete.  An FTP name is saved as usual.
bool SaveOwnerOnly(TMyIniFile& ini);

} // namespace corvix
