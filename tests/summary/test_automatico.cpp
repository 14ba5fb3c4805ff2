// The daily run's cancel request.

#include <QPushButton>
#include <gtest/gtest.h>

#include "BaseResumen.h"

using namespace kx::test;

namespace {

// Outside a run too: the next run clears the request at its start.
TEST_F(VentanaResumen, CancelOnlySetsTheRequest) {
    w->CancelarProceso = false;
    w->CmdCancelar->click();
    EXPECT_TRUE(w->CancelarProceso);
    EXPECT_TRUE(op->mensajes.empty());
}

}  // namespace
