/*
 * Defines the one zero-initialised state and the lock that guards it.
 */
#include "systemlogger/state.h"

namespace systemlogger {

SystemLoggerState state = {};
LockObject stateLock;

}  // namespace systemlogger
