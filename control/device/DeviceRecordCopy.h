// The program's record of one amplifier, copied whole so that it can be put back: the two
// images, the state record (FIR taps, stored programs' names and flags, FIR names, labels,
// marks), the speakers of the stored programs, the mirror of the speaker library and the group
// marks of the device's inputs (held, out of step, in step with each group, clears still to
// send). A connect keeps one while it runs and puts it back when it fails: it leaves either what
// the amplifier holds or the record it found, never a mixture.
//
// Not in it: what a connect takes of the amplifier whatever its end, which the windows and the
// firmware update go on from (the identity in the connection record and the unique-ID bytes,
// the firmware version text and the feature flags, the time-check byte, the no-load detection).
#pragma once

#include <cstdint>
#include <memory>

class DeviceRecordCopy {
public:
    explicit DeviceRecordCopy(int16_t slot);
    ~DeviceRecordCopy();
    DeviceRecordCopy(const DeviceRecordCopy&) = delete;
    DeviceRecordCopy& operator=(const DeviceRecordCopy&) = delete;

    // The record back as it was copied. Where it had changed meanwhile, what is worked out from
    // it (FIR responses, channel totals) is worked out again and the windows that show it (the
    // channel window on this device, the group windows of its inputs) are refreshed.
    void PutBack() const;

private:
    struct Parts;
    std::unique_ptr<const Parts> parts_;   // large: a connect holds one at a time
};
