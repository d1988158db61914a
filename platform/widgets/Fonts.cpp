/*
 * Builds fonts sized in pixels and condenses them by trial against the caller's test.
 */
#include "platform/widgets/Fonts.h"

QFont PlatformFont(const QString& family, int pixelHeight, bool bold) {
  QFont font(family);
  font.setPixelSize(pixelHeight);
  font.setBold(bold);
  return font;
}

QFont NarrowedToFit(const QFont& font, const std::function<bool(const QFont&)>& fits) {
  QFont narrower = font;
  // A font that never fits is tested 51 times and returned at 50%.
  for (int stretch = 99; !fits(narrower) && stretch >= 50; --stretch) narrower.setStretch(stretch);
  return narrower;
}
