#include "CamposPersonalizados.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QTabWidget>
#include <cmath>
#include <optional>

#include "ConsultaLista.h"
#include "ControlesKor.h"
#include "ManejoErrores.h"
#include "SalidaDeCampo.h"
#include "UtilidadesKor.h"
#include "Vb.h"

namespace CamposPersonalizados {

namespace {

using kx::vb::Trim;

constexpr int kTeclaEnter = 13;
constexpr int kTeclaEsc = 27;
constexpr int kTeclaArriba = 38;
constexpr int kTeclaAbajo = 40;

const QString kNombreEnlace = QStringLiteral("EnlaceEditorCelda");

// Runs an event handler that traps nothing itself: whatever fails is reported
// under the handler's name, and the event loop goes on.
template <typename F>
void protegido(const QString& rutina, F&& f) {
    auto h = kx::ManejoErrores::conDialogo(rutina);
    h.paso(std::forward<F>(f));
}

// Hides the editor without moving the focus through the window's other controls.
void ocultaEditor(GrillaFlex& grilla, QLineEdit& editor) {
    const bool teniaFoco = editor.hasFocus();
    if (teniaFoco) editor.clearFocus();
    editor.hide();
    if (teniaFoco) grilla.setFocus();
}

// Whether the grid's current row holds a number column.
bool filaDeNumero(const GrillaFlex& grilla) {
    return grilla.Col() != 0 && ado::esTipoNumero(grilla.RowData(grilla.Row()).toInt());
}

bool esFlotante(int tipo) { return tipo == ado::adDouble || tipo == ado::adSingle; }

// A floating number written with an exponent ("1,5e20", "1,5E+20" as such a cell shows one):
// its mantissa read in the users' convention.
std::optional<double> conExponente(const QString& texto) {
    static const QRegularExpression forma(QStringLiteral("^\\s*(.*\\d)\\s*[eE]([+-]?\\d{1,3})\\s*$"));
    const QRegularExpressionMatch m = forma.match(texto);
    if (!m.hasMatch()) return std::nullopt;
    const auto mantisa = utilidadesKor().NumeroLeido(m.captured(1));
    if (!mantisa) return std::nullopt;
    bool ok = false;
    const double d = QLocale::c().toDouble(*mantisa + u'e' + m.captured(2), &ok);
    if (!ok || !std::isfinite(d)) return std::nullopt;
    return d;
}

// A number as the cell shows it once read in the users' convention ("1.500" is 1500 under
// a decimal comma): plainly, with the users' separator, so that what is saved is what is
// on screen; a floating one with an exponent as a stored one shows. A text that is no
// number stays as typed, for the column to refuse.
QString numeroLeido(const QString& texto, int tipo) {
    const auto numero = utilidadesKor().NumeroLeido(texto);
    if (!numero) {
        if (const auto d = esFlotante(tipo) ? conExponente(texto) : std::nullopt)
            return Trim(utilidadesKor().ValorATexto(*d));
        return texto;
    }
    return QString(*numero).replace(u'.', controlesKor().SeparadorDecimal().at(0));
}

// The editor's text into the cell it lies over, then hidden. Hidden, it holds no edit.
void confirma(GrillaFlex& grilla, QLineEdit& editor) {
    if (editor.isHidden()) return;
    grilla.setTextMatrix(grilla.Row(), grilla.Col(),
                         filaDeNumero(grilla)
                             ? numeroLeido(editor.text(), grilla.RowData(grilla.Row()).toInt())
                             : editor.text());
    ocultaEditor(grilla, editor);
}

// The grid takes the focus, and with it the edit: at once, even when the window is
// not active and no focus event comes.
void tomaFoco(GrillaFlex& grilla, QLineEdit& editor) {
    grilla.setFocus();
    confirma(grilla, editor);
}

// A number holds the users' decimal separator once: a second one is dropped. The other
// sign passes as typed, for the users' reading ("1.500" groups under a decimal comma).
void reglaDecimal(GrillaFlex& grilla, QLineEdit& editor, int& KeyAscii) {
    if (!filaDeNumero(grilla)) return;
    const QChar separador = controlesKor().SeparadorDecimal().at(0);
    if (KeyAscii == separador.unicode() && Trim(editor.text()).contains(separador)) KeyAscii = 0;
}

// A key event as the editor's KeyDown reads it; keys it does not act on give 0.
int codigoTecla(const QKeyEvent& k) {
    const int c = kx::lista::codigoTecla(k.key(), k.modifiers());
    return c == kTeclaEnter || c == kTeclaEsc || c == kTeclaArriba || c == kTeclaAbajo ? c : 0;
}

// The events of one grid and its editor. A child of the grid, so it lives as long
// as the grid; GrabarPersonalizados and AsignarPersonalizados find the editor here.
class Enlace : public QObject {
  public:
    Enlace(GrillaFlex& grilla, QLineEdit& editor) : QObject(&grilla), grilla_(grilla), editor_(&editor) {
        setObjectName(kNombreEnlace);
        grilla.installEventFilter(this);
        grilla.viewport()->installEventFilter(this);
        editor.installEventFilter(this);
        connect(&grilla, &GrillaFlex::LeaveCell, this, [this] {
            if (editor_) protegido(rutina(grilla_, u"_LeaveCell"), [this] { confirma(grilla_, *editor_); });
        });
    }

    QLineEdit* editor() const { return editor_; }

  protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        if (!editor_) return false;
        if (objeto == editor_.data()) {
            // Left by the user (Tab, a click, a page's key), the value is taken in as Enter
            // takes it; a message over the window, or the grid taking the focus, leaves it
            // to them, and a toolbar button takes it in itself.
            if (evento->type() == QEvent::FocusOut) {
                if (kx::dejaElCampo(*static_cast<QFocusEvent*>(evento), *editor_->window()))
                    protegido(rutina(*editor_, u"_LostFocus"), [this] { confirma(grilla_, *editor_); });
                return false;
            }
            return evento->type() == QEvent::KeyPress && eventoEditor(*static_cast<QKeyEvent*>(evento));
        }
        switch (evento->type()) {
            case QEvent::KeyPress: {
                if (objeto != &grilla_) return false;
                const auto* k = static_cast<QKeyEvent*>(evento);
                // Backspace or Delete opens the cell emptied, as a character opens it replaced.
                if ((k->key() == Qt::Key_Backspace || k->key() == Qt::Key_Delete) &&
                    !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
                    int espacio = 32;
                    protegido(rutina(grilla_, u"_KeyPress"), [&] {
                        MsflexGridEdt(grilla_, *editor_, espacio);
                        if (!editor_->isHidden()) editor_->clear();
                    });
                    return true;
                }
                const QString texto = k->text();
                // Tab moves on through the window and Esc belongs to the toolbar.
                if (texto.size() != 1 || k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab ||
                    k->key() == Qt::Key_Escape)
                    return false;
                int ascii = texto.at(0).unicode();
                protegido(rutina(grilla_, u"_KeyPress"), [&] { MsflexGridEdt(grilla_, *editor_, ascii); });
                return true;
            }
            case QEvent::FocusIn:
                if (objeto == &grilla_)
                    protegido(rutina(grilla_, u"_GotFocus"), [this] { confirma(grilla_, *editor_); });
                return false;
            case QEvent::MouseButtonDblClick: {
                int espacio = 32;
                protegido(rutina(grilla_, u"_DblClick"), [&] { MsflexGridEdt(grilla_, *editor_, espacio); });
                return true;
            }
            default: return false;
        }
    }

  private:
    static QString rutina(const QWidget& control, const char16_t* evento) {
        return control.objectName() + QString::fromUtf16(evento);
    }

    bool eventoEditor(const QKeyEvent& k) {
        if (reenviando_) return false;
        QLineEdit& editor = *editor_;
        const int codigo = codigoTecla(k);
        protegido(rutina(editor, u"_KeyDown"), [&] {
            EditKeyCode(grilla_, editor, codigo, static_cast<int>(k.modifiers()));
        });
        if (codigo != 0) return true;
        // The keypad's decimal key types the users' separator in a number, as in the amount
        // fields.
        if (filaDeNumero(grilla_) && controlesKor().TeclaDecimal(editor, k)) return true;
        return controlesKor().PasaKeyPress(
            &editor, k,
            [&](int& ascii) {
                protegido(rutina(editor, u"_KeyPress"), [&] { reglaDecimal(grilla_, editor, ascii); });
            },
            reenviando_);
    }

    GrillaFlex& grilla_;
    QPointer<QLineEdit> editor_;
    bool reenviando_ = false;
};

// A flag in the users' words.
const QString kSi = QStringLiteral("Sí");
const QString kNo = QStringLiteral("No");

// A custom value as its cell shows it: trimmed, a flag as "Sí" or "No".
QString textoCelda(int tipo, const QVariant& v) {
    if (tipo == ado::adBoolean && !v.isNull() && v.isValid()) return v.toBool() ? kSi : kNo;
    return Trim(utilidadesKor().ValorATexto(v));
}
QString textoCelda(const ado::Field& campo) { return textoCelda(campo.Type(), campo.Value()); }

// What a cell's text gives its column: a flag from the users' words ("Sí", "Si", "No",
// besides 1, 0, True and False), a number as the users' convention reads it; anything
// else as typed, for the column to refuse.
QVariant valorDeCelda(const ado::Field& campo, const QString& texto) {
    const QString t = Trim(texto);
    if (campo.Type() == ado::adBoolean) {
        for (const char* si : {"Sí", "Si"})
            if (t.compare(QString::fromUtf8(si), Qt::CaseInsensitive) == 0) return true;
        if (t.compare(kNo, Qt::CaseInsensitive) == 0) return false;
        return texto;
    }
    if (ado::esTipoNumero(campo.Type())) {
        if (const auto numero = utilidadesKor().NumeroLeido(t)) return *numero;
        if (esFlotante(campo.Type()))
            if (const auto d = conExponente(t)) return *d;
    }
    return texto;
}

// The values as the grid showed them when it was filled from a row, by row from 1: a value
// still reading so is no change of the user's.
const char* const kMostrados = "kxValoresMostrados";

std::optional<QStringList> mostrados(const GrillaFlex& grilla) {
    const QVariant v = grilla.property(kMostrados);
    if (!v.isValid()) return std::nullopt;
    const QStringList l = v.toStringList();
    if (l.size() != grilla.Rows() - 1) return std::nullopt;
    return l;
}

QLineEdit* editorDe(GrillaFlex& grilla) {
    auto* enlace = grilla.findChild<QObject*>(kNombreEnlace, Qt::FindDirectChildrenOnly);
    return enlace ? static_cast<Enlace*>(enlace)->editor() : nullptr;
}

}  // namespace

void AsignarPersonalizados(GrillaFlex& MSFlexGrid1, ado::Recordset& Lrcs) {
    if (QLineEdit* editor = editorDe(MSFlexGrid1); editor && !editor->isHidden())
        ocultaEditor(MSFlexGrid1, *editor);
    auto h = kx::ManejoErrores::conDialogo(QStringLiteral("AsignarPersonalizados"));
    h.paso([&] {
        MSFlexGrid1.setRows(1);
        MSFlexGrid1.setTextMatrix(0, 0, QStringLiteral("Campo"));
        MSFlexGrid1.setTextMatrix(0, 1, QStringLiteral("Valor"));
    });
    for (int i = 0; i < Lrcs.FieldCount() && !h.debeSalir(); ++i) {
        h.paso([&] {
            ado::Field& campo = Lrcs.Fields(i);
            if (campo.Name().left(2).compare(QStringLiteral("P_"), Qt::CaseInsensitive) != 0) return;
            const int fila = MSFlexGrid1.Rows();
            MSFlexGrid1.setRows(fila + 1);
            MSFlexGrid1.setTextMatrix(fila, 0, Trim(campo.Name()));
            // The column's type tells the editor where a decimal separator belongs.
            MSFlexGrid1.setRowData(fila, campo.Type());
            if (!Lrcs.Bof() && !Lrcs.Eof())
                MSFlexGrid1.setTextMatrix(fila, 1, textoCelda(campo));
            // A new row left as shown takes each column's default: the cell shows it, so
            // that what is on screen is what is stored (a column that takes no Null gets its
            // default, not the empty the cell would show).
            else if (const auto omision = campo.DefaultValue())
                MSFlexGrid1.setTextMatrix(fila, 1, textoCelda(campo.Type(), *omision));
        });
    }
    h.paso([&] {
        MSFlexGrid1.setColWidth(0, 2000);
        MSFlexGrid1.setColWidth(1, 4000);
    });
    h.paso([&] {
        if (MSFlexGrid1.Rows() > 1) MSFlexGrid1.setFixedRows(1);
    });
    h.paso([&] {
        QStringList textos;
        for (int f = 1; f < MSFlexGrid1.Rows(); ++f) textos << MSFlexGrid1.TextMatrix(f, 1);
        MSFlexGrid1.setProperty(kMostrados, textos);
    });
    // Each account's fields start at the first: a row kept from the last one would take
    // what was meant for another field.
    h.paso([&] {
        if (MSFlexGrid1.Rows() <= 1) return;
        MSFlexGrid1.setRow(1);
        MSFlexGrid1.setCol(1);
    });
}

void MuestraPagina(QWidget& control) {
    for (QWidget* w = control.parentWidget(); w; w = w->parentWidget())
        if (auto* pestanas = qobject_cast<QTabWidget*>(w))
            for (int i = 0; i < pestanas->count(); ++i)
                if (pestanas->widget(i)->isAncestorOf(&control)) pestanas->setCurrentIndex(i);
}

QList<int> Cambiados(GrillaFlex& MSFlexGrid1) {
    // The toolbar takes no focus: a value still in the editor would be lost.
    if (QLineEdit* editor = editorDe(MSFlexGrid1))
        protegido(QStringLiteral("GrabarPersonalizados"), [&] { confirma(MSFlexGrid1, *editor); });
    QList<int> filas;
    const auto antes = mostrados(MSFlexGrid1);
    for (int f = 1; f < MSFlexGrid1.Rows(); ++f)
        if (!antes || MSFlexGrid1.TextMatrix(f, 1) != antes->at(f - 1)) filas << f;
    return filas;
}

bool HayCambios(GrillaFlex& MSFlexGrid1) {
    const auto antes = mostrados(MSFlexGrid1);
    if (!antes) return MSFlexGrid1.Rows() > 1;
    const QLineEdit* editor = editorDe(MSFlexGrid1);
    const bool editando = editor && !editor->isHidden();
    for (int f = 1; f < MSFlexGrid1.Rows(); ++f) {
        const bool enEditor = editando && f == MSFlexGrid1.Row();
        if ((enEditor ? editor->text() : MSFlexGrid1.TextMatrix(f, 1)) != antes->at(f - 1))
            return true;
    }
    return false;
}

void MuestraCelda(GrillaFlex& MSFlexGrid1, int fila) {
    MuestraPagina(MSFlexGrid1);
    MSFlexGrid1.setRow(fila);
    MSFlexGrid1.setCol(MSFlexGrid1.Cols() - 1);
    MSFlexGrid1.setFocus(Qt::OtherFocusReason);
}

std::optional<QList<ValorPersonalizado>> LeerPersonalizados(GrillaFlex& MSFlexGrid1,
                                                          ado::Recordset& Lrcs) {
    const QList<int> cambiados = Cambiados(MSFlexGrid1);
    QList<ValorPersonalizado> leidos;
    QString nombre, valor;  // the custom field being written
    QString motivo;         // why its column refuses it
    int fila = 0;
    // The user hears which custom field refused which value before choosing, and sees it.
    auto h = kx::ManejoErrores::con([&](const kx::ErrorVB& e) {
        protegido(QStringLiteral("GrabarPersonalizados"), [&] { MuestraCelda(MSFlexGrid1, fila); });
        const kx::ErrorVB nombrado(e.Number(),
                                   e.Description() + QStringLiteral("\n\nCampo personalizado: ") +
                                       nombre + QStringLiteral("\nValor ingresado: ") + valor +
                                       (motivo.isEmpty() ? QString() : u'\n' + nombre + QStringLiteral(": ") + motivo),
                                   e.Source());
        return kx::accionDeRespuesta(
            utilidadesKor().ReportaError(nombrado, QStringLiteral("GrabarPersonalizados")));
    });
    if (MSFlexGrid1.Rows() <= 1) return leidos;
    for (int i = 1; i < MSFlexGrid1.Rows() && !h.debeSalir(); ++i) {
        fila = i;
        nombre = MSFlexGrid1.TextMatrix(i, 0);
        valor = MSFlexGrid1.TextMatrix(i, 1);
        motivo.clear();
        h.paso([&] {
            ado::Field& campo = Lrcs.Fields(nombre);
            // A value as it was shown is no change of the user's: what is stored stays, to
            // the byte, whoever stored it. Without a record of what was shown, the value
            // stored is what the cell showed.
            if (mostrados(MSFlexGrid1) ? !cambiados.contains(i) : valor == textoCelda(campo)) return;
            // An empty text is no number, date or flag: the column is cleared.
            const bool vacio = Trim(valor).isEmpty();
            if (vacio && (ado::esTipoNumero(campo.Type()) || ado::esTipoFecha(campo.Type()) ||
                          campo.Type() == ado::adBoolean)) {
                // Refused here where the column takes no Null, so the user may leave it.
                campo.checkValue(QVariant(), &motivo);
                leidos.append({nombre, QVariant()});
            } else {
                // Refused here, a value its column cannot hold is named with its field and
                // why; the server would refuse the whole row later, naming neither.
                const QVariant v = valorDeCelda(campo, valor);
                campo.checkValue(v, &motivo);
                leidos.append({nombre, v});
            }
        });
    }
    if (!h.debeSalir()) return leidos;
    // Abandoned on a refused value, the user goes on in its cell with the refused text
    // selected, so that the next key replaces it.
    if (QLineEdit* editor = editorDe(MSFlexGrid1))
        protegido(QStringLiteral("GrabarPersonalizados"), [&] {
            int espacio = 32;
            MsflexGridEdt(MSFlexGrid1, *editor, espacio);
            editor->selectAll();
        });
    return std::nullopt;
}

void AsignaLeidos(const QList<ValorPersonalizado>& leidos, ado::Recordset& Lrcs) {
    for (const ValorPersonalizado& v : leidos) Lrcs.Fields(v.columna).setValue(v.valor);
}

bool GrabarPersonalizados(GrillaFlex& MSFlexGrid1, ado::Recordset& Lrcs) {
    const auto leidos = LeerPersonalizados(MSFlexGrid1, Lrcs);
    if (!leidos) return false;
    AsignaLeidos(*leidos, Lrcs);
    return true;
}

void MsflexGridEdt(GrillaFlex& MSFlexGrid, QLineEdit& Edt, int& KeyAscii) {
    // A grid without custom fields has no cell to edit.
    const QRect celda = MSFlexGrid.RectanguloCelda();
    if (celda.isEmpty()) return;
    if (KeyAscii >= 0 && KeyAscii <= 32) {
        Edt.setText(MSFlexGrid.TextMatrix(MSFlexGrid.Row(), MSFlexGrid.Col()));
        Edt.setCursorPosition(static_cast<int>(Edt.text().size()));
    } else {
        Edt.setText(QString(QChar(KeyAscii)));
        Edt.setCursorPosition(1);
    }
    QWidget* pagina = Edt.parentWidget();
    const QPoint origen = pagina ? pagina->mapFromGlobal(MSFlexGrid.mapToGlobal(celda.topLeft()))
                                 : MSFlexGrid.mapToGlobal(celda.topLeft());
    Edt.setGeometry(QRect(origen, celda.size()));
    Edt.show();
    Edt.raise();
    Edt.setFocus();
}

void EditKeyCode(GrillaFlex& MSFlexGrid, QLineEdit& Edt, int KeyCode, int /*Shift*/) {
    // The grid refusing the focus (5) is passed over; other errors go to the dialog.
    auto h = kx::ManejoErrores::con([](const kx::ErrorVB& e) {
        if (e.Number() == kx::errInvalidProcedureCall) return kx::Accion::Siguiente;
        return kx::accionDeRespuesta(utilidadesKor().ReportaError(e, QStringLiteral("EditKeyCode")));
    });
    const auto ultimaFila = [&] { return MSFlexGrid.Rows() - 1; };
    switch (KeyCode) {
        case kTeclaEnter:
            h.paso([&] { tomaFoco(MSFlexGrid, Edt); });
            h.paso([] { QCoreApplication::processEvents(); });
            h.paso([&] {
                if (MSFlexGrid.Col() == MSFlexGrid.Cols() - 1) {
                    if (MSFlexGrid.Row() < ultimaFila()) {
                        MSFlexGrid.setRow(MSFlexGrid.Row() + 1);
                        MSFlexGrid.setCol(1);
                    }
                } else {
                    MSFlexGrid.setCol(MSFlexGrid.Col() + 1);
                }
            });
            break;
        case kTeclaEsc:
            h.paso([&] { ocultaEditor(MSFlexGrid, Edt); });
            h.paso([&] { MSFlexGrid.setFocus(); });
            break;
        case kTeclaArriba:
            h.paso([&] { tomaFoco(MSFlexGrid, Edt); });
            h.paso([] { QCoreApplication::processEvents(); });
            h.paso([&] {
                if (MSFlexGrid.Row() > MSFlexGrid.FixedRows()) MSFlexGrid.setRow(MSFlexGrid.Row() - 1);
            });
            break;
        case kTeclaAbajo:
            h.paso([&] { tomaFoco(MSFlexGrid, Edt); });
            h.paso([] { QCoreApplication::processEvents(); });
            h.paso([&] {
                if (MSFlexGrid.Row() < ultimaFila()) MSFlexGrid.setRow(MSFlexGrid.Row() + 1);
            });
            break;
        default: break;
    }
}

void ConectaGrilla(GrillaFlex& MSFlexGrid, QLineEdit& Edt) {
    if (editorDe(MSFlexGrid)) return;
    Edt.hide();
    new Enlace(MSFlexGrid, Edt);
}

}  // namespace CamposPersonalizados
