#pragma once
// One part of a zip package (an .xlsx file) rewritten in place: every other part is
// copied as it is stored, the part itself is read, changed and stored deflated.

#include <QByteArray>
#include <QString>
#include <functional>

namespace kx {

// Replaces the part `nombre` of the zip file at `ruta` with cambia(its contents).
// Packages of the ordinary zip format only (no zip64, no spanning, no encryption). On
// failure the file is left as it was and `falla` says why.
bool ReescribeParteZip(const QString& ruta, const QByteArray& nombre,
                       const std::function<QByteArray(const QByteArray&)>& cambia, QString& falla);

}  // namespace kx
