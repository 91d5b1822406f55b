#pragma once
// The program's icon: a film strip with a play glyph, the same drawing as
// data/icons/zelmor.svg, painted here because the toolkit has no SVG reader. UI thread only.

#include <QIcon>

namespace zelmor::ui {

QIcon programIcon();

}  // namespace zelmor::ui
