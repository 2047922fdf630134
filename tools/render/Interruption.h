// Interruption of long work by the user or the system. The handler of SIGINT, SIGTERM and SIGHUP only
// notes the signal (nothing else is safe in a handler); the work asks Interrupted() between its steps,
// ends orderly, removes what it had written, and then EndAsInterrupted() ends the process by that
// signal, as the shell that sent it expects. SIGXFSZ is ignored, so that a file-size limit makes the
// write fail (EFBIG) and is reported like any other failed write instead of killing the process.
#pragma once

namespace render
{
void CatchInterruptions();
bool Interrupted();
// Ends the process by the signal that interrupted it (with the default action restored).
[[noreturn]] void EndAsInterrupted();
} // namespace render
