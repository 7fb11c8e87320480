#pragma once
// The canvas half of the showcase scene.

namespace debug {

void BuildShowcaseUi();

}  // namespace debug
