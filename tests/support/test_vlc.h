#pragma once
// Debian's VLC as the capture tool of a test. VLC refuses to run as root, so a test that runs as
// root reaches it through a wrapper that drops to nobody; the folders VLC writes into must then be
// open to nobody (OpenToEveryone). The wrapper is named "vlc", in a folder of the test's own.
#include <QString>

namespace quarrix::test {

// The installed VLC; "" when it is not installed.
QString InstalledVlc();

// Where the wrapper's VLC runs: in the test's process group, or in a session of its own. A test
// that stops VLC needs the latter: when the group of a stopped process is orphaned (the shell or
// runner that started the test ends first), the kernel sends the whole group SIGHUP and SIGCONT.
enum class VlcSession { Shared, OwnSession };

// Writes the wrapper into `folder` and returns its path; "" without an installed VLC. The wrapper
// also keeps VLC off any proxy of the environment: the tests' servers are on 127.0.0.1. VLC keeps
// the wrapper's process id either way.
QString WriteVlcWrapper(const QString& folder, VlcSession session = VlcSession::Shared);

// Makes the folder, and every folder above it, passable by everyone, and the folder itself
// writable by everyone.
void OpenToEveryone(const QString& folder);

// A tone of `seconds` seconds as a WAV file (16-bit mono at 22050 Hz).
QByteArray ToneWav(int seconds);

// Converts a media file with VLC's own transcoder (`transcode` like "acodec=mp3,ab=128", `mux`
// like "raw" or "asf") through the wrapper; true when the output exists.
bool TranscodeWithVlc(const QString& wrapper, const QString& input, const QString& output,
                      const QString& transcode, const QString& mux);

// A tone of `seconds` seconds made with VLC in `codec` ("mp3", "wma2") inside `mux` ("raw",
// "asf"), worked out in `folder` (opened to everyone); empty when VLC is missing or fails.
QByteArray ToneWithVlc(const QString& folder, int seconds, const QString& codec,
                       const QString& mux);

} // namespace quarrix::test
