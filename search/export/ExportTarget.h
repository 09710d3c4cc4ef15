#pragma once
// TExportTarget: a new file written under a temporary name beside its target and moved into
// place by Commit, so that a failed or cancelled export leaves no partial file and an existing
// target as it was. The temporary file is removed unless committed.

#include <filesystem>

namespace vendaria {

class TExportTarget {
public:
    explicit TExportTarget(std::filesystem::path target); // EExport when the folder is not writable
    ~TExportTarget();
    TExportTarget(const TExportTarget&) = delete;
    TExportTarget& operator=(const TExportTarget&) = delete;

    const std::filesystem::path& TempPath() const { return m_temp; }
    // Puts the written file in the target's place (EExportReplace when an existing target
    // cannot be replaced, EExport otherwise).
    void Commit();

private:
    std::filesystem::path m_target;
    std::filesystem::path m_temp;
    bool m_committed = false;
};

} // namespace vendaria
