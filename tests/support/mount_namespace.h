// A private mount namespace for the test process: mounts a test makes stay
// in it and end with the process, even when the test is killed.
#pragma once

// Moves this process into its own mount namespace (once). True when it
// is in one; needs root.
bool kd_test_own_mount_namespace();
