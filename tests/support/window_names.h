// window_names.h: the windows of the program as it is built, by the names their families register.
#pragma once

#include <string_view>

#include "core/platform.h"
#include "shell/window.h"

namespace yubisaki::testing {

// The window of that name among the game families; throws for a name that
// no family registered.
WindowId standardWindow(std::string_view name);
// The name of a standard window, as the Program calls it.
std::string_view standardName(WindowId window);

namespace win {
inline const WindowId Fmain = menuWindow;
inline const WindowId Fhae = standardWindow("Fhae");
inline const WindowId Fren = standardWindow("Fren");
inline const WindowId Fsec = standardWindow("Fsec");
inline const WindowId Felse = standardWindow("Felse");
inline const WindowId FVS = standardWindow("FVS");
inline const WindowId Fneo = standardWindow("Fneo");
}  // namespace win

}  // namespace yubisaki::testing
