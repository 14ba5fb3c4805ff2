#pragma once
// The journal-line dialogs in the demo host: a panel that sets each dialog's inputs,
// opens it as a journal-entry program would and shows what came back.

class QWidget;

namespace anfitrion {

// The panel of the cheque, exchange-rate and purchase-order dialogs.
QWidget* panelDialogos(QWidget* parent = nullptr);

}  // namespace anfitrion
