#pragma once
// Folders of a run's own for outside programs' files: made fresh, locked while the run
// uses them, removed however the run ends, and found again after a killed run.
#include <filesystem>
#include <string>

namespace qvn {

class WorkFolder {
 public:
  // Creates parent/name + ".work-" + six random characters; raises RunError when it cannot.
  WorkFolder(const std::filesystem::path& parent, const std::string& name);
  // Removes the folder with everything in it.
  ~WorkFolder();
  WorkFolder(const WorkFolder&) = delete;
  WorkFolder& operator=(const WorkFolder&) = delete;

  const std::string& Path() const { return path_; }
  // Path() + "/" + fileName.
  std::string File(const std::string& fileName) const { return path_ + "/" + fileName; }

 private:
  std::string path_;
  int lockFd_ = -1;
};

// Removes the work folders for name in parent that no running program holds: those a
// killed run left behind. Only folders named name + ".work-" + six characters are touched.
void RemoveLeftoverWorkFolders(const std::filesystem::path& parent, const std::string& name);

// The folder for the work of converting a source DSF: the system's temporary folder, so
// that nothing is ever made beside the default scenery.
std::filesystem::path SourceWorkParent();

}  // namespace qvn
