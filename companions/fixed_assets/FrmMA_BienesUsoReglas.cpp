// Field rules, loading an asset, the initial-load preparation and the save. Until
// they are built every field passes, nothing is loaded or prepared and nothing is
// written; their callers already run them where the window needs them.

#include <QLineEdit>

#include "FrmMA_BienesUso.h"

void FrmMA_BienesUso::Campo_Valida(QLineEdit* /*Campo*/, int /*Index*/) {
    if (!ValidandoTodo) SinPlanilla = false;
    HayError = false;
}

void FrmMA_BienesUso::AsignarDatosBien() {}

void FrmMA_BienesUso::Datos_CargaInicial() {}

void FrmMA_BienesUso::Actualizar_Datos() {
    if (!Valida_Campos()) return;
}
