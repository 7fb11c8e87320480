#include "debug/showcase/showcase_ui.h"

namespace debug {

void BuildShowcaseUi() {}

}  // namespace debug
