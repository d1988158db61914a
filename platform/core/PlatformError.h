#pragma once

#include <stdexcept>
#include <string>

// An error raised by the platform: its what() is the exact message the user sees, in UTF-8.
// Logic throws it; only the application object turns it into a message box.
class PlatformError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Thrown when the user stops a command, e.g. from a ProgressCallback: not an error, so the
// application object reports nothing for it and the program goes on.
class OperationCancelled {};
