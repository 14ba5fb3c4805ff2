#pragma once
// One field of a statement being built: the column name and its SQL literal
// (already quoted or formatted, or "Null").

#include <QString>

struct CampoSentencia {
    QString Campo;
    QString Valor;
};
