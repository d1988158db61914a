#pragma once

#include <QFont>
#include <QString>
#include <functional>

// Fonts are asked for by the family and character height the windows were designed with. Where
// that family is missing, fontconfig's fallback serves, which may run wider: a control whose text
// must stay within a width narrows its font to fit.

// A font asked for by family and character height in pixels.
QFont PlatformFont(const QString& family, int pixelHeight, bool bold = false);

// `font` itself when `fits` accepts it, otherwise the same font condensed step by step (stretch
// 99% down to 50%) until `fits` accepts it; the most condensed when none fits.
QFont NarrowedToFit(const QFont& font, const std::function<bool(const QFont&)>& fits);
