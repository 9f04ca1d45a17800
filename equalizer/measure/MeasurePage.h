// The impulse-response page (IR page) of the main window, as the window shell reaches it.
//
// Placeholder until the measurement page is built: there is no impulse response to load.
#pragma once

namespace MeasurePage {

// Loads the workspace's impulse response into the engine; false when there is none.
bool LoadLastIr();

} // namespace MeasurePage
