#pragma once

namespace engine {

// One short vibration of the device. A desktop has no motor, so there it does nothing; headless, the
// requests are counted for tests.
class Vibration {
public:
    static void Vibrate();
    static int HeadlessCount();
};

}
