#pragma once
// Twips (1/1440 inch), the unit the lookup windows' sizes are stated in, and the
// pixels of the screen a widget is on. Every conversion of these windows goes here.

class QWidget;

namespace kx::twips {

// Pixels of one twip on `w`'s screen (the primary screen when `w` is null).
double pixelesPorTwip(const QWidget* w);
int aPixeles(double twips, const QWidget* w);
double desdePixeles(int pixeles, const QWidget* w);

}  // namespace kx::twips
