// The process's resident memory as the kernel keeps it: now and at its peak.
#pragma once

namespace bench {

// VmHWM of /proc/self/status (the peak so far) in kilobytes; -1 when it
// cannot be read.
long PeakResidentKilobytes();
// VmRSS (resident now) in kilobytes; -1 when it cannot be read.
long ResidentKilobytes();
// Starts the peak afresh from what is resident now, so a later
// PeakResidentKilobytes measures one phase of the run alone; false when
// the kernel does not allow it (the peak then goes on from the start).
bool RestartPeak();

}  // namespace bench
