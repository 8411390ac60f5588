#include "support/open_document.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace vocabulor {

// A child that starts xdg-open in a grandchild and ends at once: the opener
// outlives the wait here, and init reaps it, so no zombie is left.
Status open_with_default_application(const char* path) {
  const pid_t child = fork();
  if (child < 0) return Status::from_system(static_cast<uint32_t>(errno));
  if (child == 0) {
    setsid();
    const pid_t opener = fork();
    if (opener == 0) {
      execlp("xdg-open", "xdg-open", path, static_cast<char*>(nullptr));
      _exit(127);
    }
    _exit(opener < 0 ? 1 : 0);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return Status::failure(StatusCode::Failed, "xdg-open could not be started");
  }
  return Status();
}

}  // namespace vocabulor
