#pragma once

#include <string>
#include <string_view>

namespace quilo {

class ScratchFile;
class StagedOutputs;

/// Writes a text file whose every line ends with CR LF, through a large buffer.
class TextWriter {
 public:
  enum class Mode {
    /// A file that readers may have open (a report, the joined report, the web
    /// page): written under a new name in the directory of the file it replaces
    /// (a symbolic link is followed and stays a link) and renamed into its place
    /// by Close, so that a reader sees the old file or the new one, whole. A
    /// writer that is not closed (a full disk, a failed run) removes the new file
    /// and leaves the old one. The new file keeps an existing file's permission
    /// bits, and its owner and group as far as the user may give them; a file
    /// that the user may not write is refused as before. A name that stands for
    /// something other than a regular file (a device, a FIFO) is written in place.
    kReplace,
    /// A working file of the run's own: created, or cut to nothing, in place.
    kCreate,
    /// Appended to, and created when missing; never through a symbolic link (a working file of the run's own).
    kAppend,
  };
  explicit TextWriter(std::string_view name, Mode mode = Mode::kReplace);
  /// A file replaced as by Mode::kReplace, but Close hands the new file to `staged`
  /// (when there is one) to be put in place with the run's other results.
  TextWriter(std::string_view name, StagedOutputs* staged);
  /// Adds to the end of the scratch file.
  explicit TextWriter(const ScratchFile& file);
  ~TextWriter();
  TextWriter(const TextWriter&) = delete;
  TextWriter& operator=(const TextWriter&) = delete;

  /// Writes the line followed by CR LF.
  void WriteLine(std::string_view line);
  /// Writes the bytes as they are.
  void Write(std::string_view bytes);
  /// Flushes the buffer and forces the file's data to the disk.
  void Sync();
  /// Flushes and closes (and puts a replacing file in its place, or hands it to the
  /// staged outputs); a failure throws HostError.
  void Close();
  const std::string& Name() const { return name_; }

 private:
  void Flush();
  /// Opens the new file that is to take the place of `target`; false when the
  /// target is no regular file and is to be written in place.
  bool OpenBeside(const std::string& target);

  std::string name_;
  int fd_ = -1;
  std::string buffer_;
  std::string fresh_;  ///< the new file while it is written, when it replaces `target_`
  std::string target_;
  StagedOutputs* staged_ = nullptr;
};

/// Opens a new file, under a name of this run's own beside the host path
/// `target`, that is to be renamed over it: it takes the target's owner, group
/// and permission bits, or those of the file `like` when there is no target
/// (as far as the user may give them), and a target that the user may not write
/// is refused. Gives its descriptor, and its path in `fresh`. `shown` names the
/// target in a failure.
int OpenReplacement(const std::string& target, std::string_view shown, std::string& fresh,
                    const std::string& like = {});

/// Creates the file at the host path `path`, which must not exist, with the owner,
/// group and permission bits of the file `like` (as OpenReplacement gives them),
/// and gives its descriptor. `shown` names it in a failure.
int OpenNewFile(const std::string& path, std::string_view shown, const std::string& like);

/// True when an entry's name has the form of an OpenReplacement file whose run
/// is gone (it ended before the file took its place): what it left behind.
bool ReplacementOfARunGone(std::string_view name);

/// True when the name stands for something other than a regular file or a
/// directory (a device, a FIFO), which a TextWriter writes in place: what it
/// took cannot be read back.
bool WrittenInPlace(std::string_view name);

}  // namespace quilo
