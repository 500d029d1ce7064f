#pragma once
// Stopping the program (a termination signal), callable from any thread: the statement running on
// every open connection is cancelled, and from then on no statement starts and nothing commits, so
// the open work can only be rolled back.

namespace fb {

void requestStop();
bool stopRequested();

}  // namespace fb
