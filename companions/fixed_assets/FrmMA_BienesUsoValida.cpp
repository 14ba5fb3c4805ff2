// Field rules of the register: each field checked on Enter and before acceptance. The
// rules also decide the working mode from the typed code, start a disposal, show or
// hide the opening depreciation sheet and fill the derived fields (depreciation
// accounts, rates, the year's depreciation).

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <algorithm>
#include <limits>
#include <utility>

#include "Ado.h"
#include "AdoRango.h"
#include "DB_Dll.h"
#include "FormatoBienes.h"
#include "FrmMA_BienesUso.h"
#include "KXStuffContable.h"
#include "Lbc_Asiento.h"
#include "ManejoErrores.h"
#include "Operador.h"
#include "Reloj.h"
#include "UtilidadesKor.h"
#include "Vb.h"

namespace {

// A rule that failed: its message ends the validation.
struct ReglaFallida {
    QString mensaje;
};
// An error left from the error dialog: the validation ends with the field failed.
struct ValidacionAbandonada {};

bool es(const QString& nombre, const char* otro) {
    return nombre.compare(QLatin1String(otro), Qt::CaseInsensitive) == 0;
}

// A frame's own visibility, whatever the window's.
bool visible(const QWidget* w) { return !w->isHidden(); }

// A date the rule needs: a text that is no date is a type mismatch, as the
// original's conversion raises it.
QDate fecha(const QString& texto) {
    const auto f = kx::vb::LeeFecha(texto);
    if (!f) kx::vb::lanzaError(kx::errTypeMismatch);
    return *f;
}

// The rate a useful life gives: 100 / life, none without a life.
void ponTasaDeLaVida(QLineEdit& campoTasa, double vida) {
    kx::bienes::ponTasa(campoTasa, vida > 0 ? 100.0 / vida : 0.0);
}

// A computed amount in the register's money format, rounded half away from zero on
// its shortest decimal text (what the user would read), so 166.666... shows 166.67.
QString formatoDoble(double valor) {
    const QString texto = QString::number(valor, 'f', QLocale::FloatingPointShortest);
    const auto centesimos = kx::escalaTextoDecimal(texto, 2, kx::Redondeo::MitadArriba);
    if (!centesimos) kx::vb::lanzaError(kx::errOverflow);
    return kx::bienes::formatoMoneda(kx::Moneda::desdeDiezMilesimos(*centesimos * 100));
}

// The amounts of the register and of its sheet.
bool esImporte(const QString& nombre) {
    for (const char* c : {"COSTO", "VALOR_RESIDUAL", "IMPORTE", "VALOR_RECUPERO", "NOVEDAD_IMPORTE",
                          "COSTO_INICIO", "DEP_EJERCICIO", "DEP_ACUMULADA"})
        if (es(nombre, c)) return true;
    return false;
}

// The fields the year's depreciation is computed from, but the two whose rules compute it.
bool entraEnLaDepreciacion(const QString& nombre) {
    for (const char* c : {"COSTO", "VALOR_RECUPERO", "VIDA_UTIL", "FECHA_COMPRA", "NOVEDAD_IMPORTE",
                          "NOVEDAD_VIDA_UTIL", "NOVEDAD_FECHA", "PERIODO_CALCULO", "COEFICIENTE"})
        if (es(nombre, c)) return true;
    return false;
}

const QString kNoEsNumero = QStringLiteral("debe ser un número");

// A number as UtilidadesKor::NumeroLeido writes it ("2.50") with decimals that count.
bool tieneFraccion(const QString& numero) {
    const qsizetype punto = numero.indexOf(u'.');
    return punto >= 0 && std::any_of(numero.begin() + punto + 1, numero.end(),
                                     [](QChar c) { return c != u'0'; });
}

// A refusal whose text names no field names it by the caption the user reads.
QString enElCampo(const QLineEdit* campo) {
    return QStringLiteral(" en el campo : ") + FrmMA_BienesUso::rotuloDe(campo);
}

}  // namespace

// The steps of one validation under its error handling: error 5 is passed over, any
// other goes to the error dialog (Retry runs the step again, Ignore goes on, any
// other answer ends the validation).
class FrmMA_BienesUso::PasosValida {
  public:
    PasosValida()
        : h_(kx::ManejoErrores::con([](const kx::ErrorVB& e) {
              if (e.Number() == kx::errInvalidProcedureCall) return kx::Accion::Siguiente;
              return kx::accionDeRespuesta(
                  utilidadesKor().ReportaError(e, QStringLiteral("Campo_Valida")));
          })) {}

    template <typename F>
    void operator()(F&& paso) {
        if (!h_.paso(std::forward<F>(paso))) throw ValidacionAbandonada{};
    }
    [[noreturn]] static void falla(const QString& mensaje) { throw ReglaFallida{mensaje}; }

  private:
    kx::ManejoErrores h_;
};

namespace {
// An amount that is no number is refused at its field, never read as 0 (the cost keeps
// its own refusal, which names it).
void exigeImporte(const QLineEdit* campo, const QString& texto, const QString& nombre) {
    if (esImporte(nombre) && !es(nombre, "COSTO") && !texto.isEmpty() &&
        !utilidadesKor().EsNumerico(texto))
        throw ReglaFallida{kNoEsNumero + enElCampo(campo)};
}

// A whole number typed in `campo` (a year, a count of months) as the user's convention reads
// it, and shown so: a text that is no whole number is refused, never read by its leading digits.
// Beyond 64 bits it is nullopt and the field keeps what was typed: no column holds it.
std::optional<qint64> enteroDelCampo(QLineEdit* campo, const QString& texto) {
    const std::optional<QString> leido = utilidadesKor().NumeroLeido(texto);
    if (!leido || tieneFraccion(*leido))
        throw ReglaFallida{QStringLiteral("debe ser un número entero") + enElCampo(campo)};
    std::optional<qint64> n;
    try {
        n = kx::escalaTextoDecimal(*leido, 0, kx::Redondeo::MitadPar);
    } catch (const kx::ErrorVB& e) {
        if (e.Number() != kx::errOverflow) throw;
        return std::nullopt;
    }
    if (campo->text() != QString::number(*n)) campo->setText(QString::number(*n));
    return n;
}

// The column that keeps each number typed in the register or its sheet: what the column
// cannot store is refused at the field. The sheet's count of months has a narrower rule.
struct ColumnaDelCampo {
    const char* campo;
    const char* tabla;
    const char* columna;
};
constexpr ColumnaDelCampo kColumnas[] = {
    {"VIDA_UTIL", "MA_BIENES", "VIDA_UTIL"},
    {"PERIODO", "MA_BIENES", "PERIODO"},
    {"COSTO", "MA_BIENES", "COSTO"},
    {"VALOR_RECUPERO", "MA_BIENES", "VALOR_RECUPERO"},
    {"NOVEDAD_ID", "MA_BIENES_NOVEDADES", "ID"},
    {"NOVEDAD_IMPORTE", "MA_BIENES_NOVEDADES", "COSTO"},
    {"NOVEDAD_VIDA_UTIL", "MA_BIENES_NOVEDADES", "VIDA_UTIL"},
    {"COEFICIENTE", "MV_CALCULO_BIENES", "COEFICIENTE"},
    {"COSTO_INICIO", "MV_CALCULO_BIENES", "COSTO"},
    {"DEP_EJERCICIO", "MV_CALCULO_BIENES", "DEP_EJERCICIO"},
    {"DEP_ACUMULADA", "MV_CALCULO_BIENES", "DEP_ACUMULADA"},
};

// The field's number refused where its column would refuse it, from the column's own
// description, naming the field; a whole-number column says the range it takes. A text
// that is no number, or a fraction where a whole number goes, is left to the field's rule,
// which says so in its own words.
void exigeColumna(QLineEdit* campo, const QString& texto, const QString& nombre) {
    const auto c = std::find_if(std::begin(kColumnas), std::end(kColumnas),
                                [&](const ColumnaDelCampo& x) { return es(nombre, x.campo); });
    if (c == std::end(kColumnas) || texto.isEmpty()) return;
    const std::optional<QString> leido = utilidadesKor().NumeroLeido(texto);
    if (!leido) return;
    ado::Recordset rs;
    QString sentencia = QStringLiteral("SELECT %1 FROM %2 WHERE 1 = 0")
                            .arg(QLatin1String(c->columna), QLatin1String(c->tabla));
    gDB().AbrirRecordset(sentencia, rs, &gDB().gCnn(), ado::adOpenForwardOnly,
                         ado::adLockReadOnly, -1, true);
    if (rs.State() != ado::adStateOpen) return;  // its dialog told why
    const ado::Field& f = rs.Fields(QString::fromLatin1(c->columna));
    const auto rango = ado::rangoEntero(f);
    if (rango && tieneFraccion(*leido)) return;
    // A whole number written with a zero fraction ("2,0") is that whole number.
    QString motivo = f.refusal(rango ? leido->section(u'.', 0, 0) : *leido);
    if (motivo.isEmpty()) return;
    if (rango) {
        const QLocale l;
        motivo = QStringLiteral("debe ser un número entero de %1 a %2")
                     .arg(l.toString(rango->first), l.toString(rango->second));
    }
    // The column's reason says "del campo"; the message names the field itself.
    if (motivo.endsWith(QLatin1String(" del campo"))) motivo.chop(10);
    throw ReglaFallida{motivo + enElCampo(campo)};
}
}  // namespace

void FrmMA_BienesUso::Campo_Valida(QLineEdit* Campo, int /*Index*/) {
    if (!ValidandoTodo) SinPlanilla = false;
    const QString texto = kx::vb::Trim(Campo->text());
    const QString nombre = kx::vb::Trim(kx::DataField(Campo));
    const QString arreglo = Campo->property("ArrayName").toString();
    HayError = false;
    PasosValida pasos;
    try {
        if (es(arreglo, "txtbuso")) {
            EvaluaPlanilla(pasos);
            ReglaBuso(pasos, Campo, texto, nombre);
        } else if (es(arreglo, "txtCalculo") && visible(FrmCalculo)) {
            ReglaCalculo(pasos, Campo, texto, nombre);
        }
        // The year's depreciation, once the sheet computed it, follows what it is computed
        // from, in whatever order those fields are filled: it takes no typing itself.
        if (!ValidandoTodo && visible(FrmCalculo) && entraEnLaDepreciacion(nombre) &&
            (kx::bienes::esNumeroNoNulo(campoCalculo(QStringLiteral("COSTO_INICIO"))->text()) ||
             kx::vb::IsDate(kx::vb::Trim(campoCalculo(QStringLiteral("FECHA_CIERRE"))->text()))))
            DepreciacionDelEjercicio(pasos);
    } catch (const ReglaFallida& f) {
        HayError = true;
        kx::operador().MsgBox(f.mensaje, kx::mb::Critical | kx::mb::OK,
                              QStringLiteral("Aviso al Operador..."));
        // Back in the field with what it holds selected, to be typed over.
        Campo->setFocus();
        Campo->selectAll();
    } catch (const ValidacionAbandonada&) {
        // The operator left the error dialog: the field is not known to be right, so
        // it fails (the dialog already told why) and keeps the focus.
        HayError = true;
        Campo->setFocus();
    }
}

void FrmMA_BienesUso::ReglaBuso(PasosValida& pasos, QLineEdit* Campo, const QString& texto,
                                const QString& nombre) {
    const UtilidadesKor& u = utilidadesKor();
    auto textoDe = [this](const char* c) {
        return kx::vb::Trim(campo(QString::fromLatin1(c))->text());
    };
    auto enFormatoMoneda = [&] {
        pasos([&] { Campo->setText(kx::bienes::formatoMoneda(u.TextoAMoneda(texto))); });
    };
    // Another field's amount, as its own rule let it through (none beyond money's range).
    auto importeDe = [&](const char* c) {
        kx::Moneda m;
        pasos([&] { m = u.TextoAMoneda(textoDe(c)); });
        return m;
    };
    // A life in whole years gives the rate field its rate.
    auto tasaDeLaVida = [&](const char* campoTasa) {
        if (!u.EsNumerico(texto))
            PasosValida::falla(QStringLiteral("El campo Ingresado no es válido") +
                               enElCampo(Campo));
        if (tieneFraccion(*u.NumeroLeido(texto)))
            PasosValida::falla(QStringLiteral("debe ser un número entero") + enElCampo(Campo));
        pasos([&] { ponTasaDeLaVida(*campo(QString::fromLatin1(campoTasa)), u.TextoADoble(texto)); });
    };
    // Without a purchase date there is nothing to be earlier than.
    auto antesDeLaCompra = [&] {
        bool antes = false;
        pasos([&] {
            const auto compra = kx::vb::LeeFecha(textoDe("FECHA_COMPRA"));
            antes = compra && fecha(texto) < *compra;
        });
        return antes;
    };

    exigeImporte(Campo, texto, nombre);
    pasos([&] { exigeColumna(Campo, texto, nombre); });

    if (es(nombre, "CODIGO")) {
        ReglaCodigo(pasos, texto);
    } else if (es(nombre, "UNEGOCIO")) {
        bool existe = false;
        pasos([&] {
            existe = gDB().ExisteEnTabla(QStringLiteral("V_TA_UNIDADNEGOCIO"), texto,
                                         QStringLiteral("CODIGO"), nullptr, 8, {}, true);
        });
        if (!existe) PasosValida::falla(QStringLiteral("Unidad de negocio incorrecta!!!"));
    } else if (es(nombre, "SERIE")) {
        if (texto.isEmpty())
            PasosValida::falla(QStringLiteral("Debe informar el Campo!!!") + enElCampo(Campo));
        if (EsAlta) {
            bool existe = false;
            pasos([&] {
                existe = gDB().ExisteEnTabla(QStringLiteral("MA_BIENES"), texto,
                                             QStringLiteral("SERIE"), nullptr, 8, {}, true);
            });
            if (existe)
                PasosValida::falla(
                    QStringLiteral("Ya existe un Bien de Uso con esta identificación"));
        }
    } else if (es(nombre, "CUENTA_CONTABLE") || es(nombre, "CUENTA_EJERCICIO") ||
               es(nombre, "CUENTA_ACUMULADA")) {
        ReglaCuenta(pasos, Campo, texto, nombre);
    } else if (es(nombre, "DESCRIPCION")) {
        if (texto.isEmpty()) PasosValida::falla(QStringLiteral("Debe Ingresar una Descripción"));
    } else if (es(nombre, "VIDA_UTIL")) {
        if (texto.isEmpty())
            PasosValida::falla(QStringLiteral("Debe informar la vida útil del Bien de Uso"));
        tasaDeLaVida("Porcentaje");
        EvaluaPlanilla(pasos);
    } else if (es(nombre, "Novedad_Vida_Util")) {
        if (!visible(frmBusoNovedades)) return;
        tasaDeLaVida("Novedad_Porcentaje");
        if (EsCargaInicial) EvaluaPlanilla(pasos);
    } else if (es(nombre, "NOVEDAD_IMPORTE")) {
        // An improvement is its amount: none is no 0.
        if (EsModificacion && visible(frmBusoNovedades) && texto.isEmpty())
            PasosValida::falla(QStringLiteral("Debe informar el campo : ") + rotuloDe(Campo));
    } else if (es(nombre, "UBICACION") || es(nombre, "AFECTA")) {
        if (texto.isEmpty())
            PasosValida::falla(QStringLiteral("Debe informar el campo ") + enElCampo(Campo));
    } else if (es(nombre, "FECHA_COMPRA")) {
        if (EsModificacion) return;
        if (!kx::vb::IsDate(texto))
            PasosValida::falla(QStringLiteral("La fecha ingresada no es válida") +
                               enElCampo(Campo));
        if (fecha(texto) > kx::reloj::hoy())
            PasosValida::falla(
                QStringLiteral("La fecha de compra no puede ser mayor a la fecha actual"));
        // A purchase year typed before the date was checked without it: now it can be.
        if (!ValidandoTodo && !textoDe("PERIODO").isEmpty()) VerificaEjercicioCompra(pasos);
        EvaluaPlanilla(pasos);
    } else if (es(nombre, "NOVEDAD_FECHA")) {
        if (!EsModificacion) return;
        if (!kx::vb::IsDate(texto))
            PasosValida::falla(QStringLiteral("La fecha ingresada no es válida") +
                               enElCampo(Campo));
        if (antesDeLaCompra())
            PasosValida::falla(QStringLiteral(
                "La fecha de compra de una novedad no puede ser menor a la de compra del bien"));
        EvaluaPlanilla(pasos);
    } else if (es(nombre, "FECHA_BAJA")) {
        if (texto.isEmpty()) {
            // The disposal date cleared: the open asset is again one to improve.
            if (EsBaja) {
                EsBaja = false;
                EsModificacion = true;
                habilitaMarcos(true);
            }
            return;
        }
        if (!kx::vb::IsDate(texto))
            PasosValida::falla(QStringLiteral("Debe Ingresar una Fecha válida") + enElCampo(Campo));
        if (antesDeLaCompra())
            PasosValida::falla(
                QStringLiteral("La Fecha de baja debe ser Mayor o igual a la fecha de compra"));
        EsBaja = true;
        EsModificacion = false;
        EsAlta = false;
        habilitaMarcos(false);
    } else if (es(nombre, "MOTIVO")) {
        if (texto.isEmpty() && !textoDe("FECHA_BAJA").isEmpty())
            PasosValida::falla(QStringLiteral("Debe informar un motivo!!!"));
    } else if (es(nombre, "COSTO")) {
        if (!u.EsNumerico(texto))
            PasosValida::falla(QStringLiteral("El Costo informado no es válido!!!"));
        if (u.TextoAMoneda(texto).esCero())
            PasosValida::falla(QStringLiteral("Debe informar el campo  ") + kx::DataField(Campo));
        // A recovery value typed before the cost waited for it.
        if (!ValidandoTodo) {
            const kx::Moneda recupero = importeDe("VALOR_RECUPERO");
            if (!recupero.esCero() && u.TextoAMoneda(texto) < recupero)
                PasosValida::falla(
                    QStringLiteral("El Valor de Recupero no puede ser mayor que el costo"));
        }
        enFormatoMoneda();
    } else if (es(nombre, "PERIODO")) {
        if (texto.isEmpty())
            PasosValida::falla(QStringLiteral("Debe informar el Ejercicio de compra"));
        const std::optional<qint64> leido = enteroDelCampo(Campo, texto);
        if (!leido)
            PasosValida::falla(QStringLiteral("debe ser un número entero") + enElCampo(Campo));
        const qint64 anio = *leido;
        bool mayor = false;
        bool ninguno = false;
        pasos([&] {
            // The largest year of an empty table reads 0, which is no year at all.
            ninguno = !gDB().ExisteEnTabla(QStringLiteral("MV_EJERCICIOS"), {},
                                           QStringLiteral("PERIODO"), nullptr, 3,
                                           QStringLiteral("PERIODO IS NOT NULL"), true);
            if (ninguno) return;
            const QVariant ultimo =
                gDB().BuscaMaximo(QStringLiteral("MV_EJERCICIOS"), QStringLiteral("PERIODO"), 3);
            mayor = anio > kx::vb::CLng(ultimo.toDouble());
        });
        if (ninguno)
            PasosValida::falla(QStringLiteral("No se han creado Ejercicios!!!") + u'\n' +
                               QStringLiteral("Para crear un Ejercicio debe hacerlo desde la "
                                              "configuración del sistema"));
        if (mayor)
            PasosValida::falla(QStringLiteral("El Periodo informado es Mayor al último creado"));
        VerificaEjercicioCompra(pasos);
        EvaluaPlanilla(pasos);
    } else if (es(nombre, "VALOR_RECUPERO")) {
        // Before the cost is given there is nothing to compare with: the cost's rule does
        // it when it comes, and acceptance in any case.
        const kx::Moneda costo = importeDe("COSTO");
        if ((ValidandoTodo || !costo.esCero()) && u.TextoAMoneda(texto) > costo)
            PasosValida::falla(
                QStringLiteral("El Valor de Recupero no puede ser mayor que el costo"));
        enFormatoMoneda();
    }
}

void FrmMA_BienesUso::ReglaCodigo(PasosValida& pasos, const QString& texto) {
    if (!texto.isEmpty()) {
        bool existe = false;
        pasos([&] {
            existe = gDB().ExisteEnTabla(QStringLiteral("MA_BIENES"), texto,
                                         QStringLiteral("CODIGO"), nullptr, 3, {}, true);
        });
        // A new asset stays one when its proposed code is found stored: another user
        // took it meanwhile, and the save draws the next free one. An asset chosen in
        // the lookup is opened (the lookup ends the new asset first).
        if (existe && !EsAlta) {
            EsModificacion = true;
            EsAlta = false;
            EsBaja = false;
            if (EsCargaInicial) {
                if (!ValidandoTodo) {
                    pasos([&] { Habilita_BienDeUso(false); });
                    pasos([&] { AsignarDatosBien(); });
                    // The asset loaded settles whether the opening sheet applies, as
                    // the next Enter in one of its fields would.
                    EvaluaPlanilla(pasos);
                }
            } else {
                Asignar_Datos();
            }
        } else if (!existe) {
            EsAlta = true;
            EsModificacion = false;
            EsBaja = false;
            codigoPropuesto_ = kx::vb::Trim(texto);
            if (EsCargaInicial && !ValidandoTodo) pasos([&] { Habilita_BienDeUso(true); });
        }
    }
    // The unit shows as its code; the save pads it again.
    QLineEdit* unegocio = campo(QStringLiteral("unegocio"));
    if (EsAlta && kx::vb::Trim(unegocio->text()).isEmpty())
        unegocio->setText(kx::vb::Trim(KXStuffContable::gUNegocio));
    HayDatos = true;
}

void FrmMA_BienesUso::ReglaCuenta(PasosValida& pasos, QLineEdit* Campo, const QString& texto,
                                  const QString& nombre) {
    QLineEdit* ejercicio = campo(QStringLiteral("CUENTA_EJERCICIO"));
    QLineEdit* acumulada = campo(QStringLiteral("CUENTA_ACUMULADA"));
    bool codigoNuevo = false;
    if (es(nombre, "CUENTA_CONTABLE")) {
        auto cuentaDe = [&](const char* columna) {
            return gDB().DatosTabla(QStringLiteral("MA_CUENTAS"), texto,
                                    QString::fromLatin1(columna), QStringLiteral("CODIGO"), 8, {},
                                    true, false);
        };
        pasos([&] { ejercicio->setText(cuentaDe("CODIGO_DEPREC_EJERCICIO")); });
        pasos([&] { acumulada->setText(cuentaDe("CODIGO_DEPREC_ACUMULADA")); });
        if (kx::vb::Trim(ejercicio->text()).isEmpty())
            PasosValida::falla(QStringLiteral(
                "La cuenta informada no tiene una Cuenta de Depreciacion del Ejercicio"));
        if (kx::vb::Trim(acumulada->text()).isEmpty())
            PasosValida::falla(
                QStringLiteral("La cuenta informada no tiene una Cuenta de Depreciacion Acumulada"));
        if (!ValidandoTodo) {
            pasos([&] { campo(QStringLiteral("CODIGO"))->setText(Asiento().UltimoIDBienDeUso()); });
            codigoNuevo = true;
        }
    }
    if (!texto.isEmpty()) {
        bool existe = false;
        QVariant titulo, bienes, ajuste;
        pasos([&] { existe = Asiento().ExisteCuentas(texto, &titulo, nullptr, &bienes, &ajuste); });
        if (!existe) PasosValida::falla(QStringLiteral("La cuenta informada no existe!!!"));
        if (es(nombre, "CUENTA_CONTABLE") && EsCargaInicial) {
            bool deBienes = false;
            pasos([&] { deBienes = !bienes.isNull() && bienes.toBool(); });
            if (!deBienes)
                PasosValida::falla(
                    QStringLiteral("La cuenta debe estar asociada a bienes de uso!!!"));
        }
    } else if (es(nombre, "CUENTA_CONTABLE")) {
        PasosValida::falla(QStringLiteral("Debe Informar una cuenta asociada a bienes de uso"));
    } else if (es(nombre, "CUENTA_EJERCICIO")) {
        PasosValida::falla(
            QStringLiteral("La cuenta informada no tiene una cuenta de depreciacion de ejercicio") +
            enElCampo(Campo));
    } else {
        PasosValida::falla(
            QStringLiteral("La cuenta informada no tiene una cuenta de depreciacion acumulada"));
    }
    if (!es(nombre, "CUENTA_CONTABLE") &&
        texto.compare(kx::vb::Trim(campo(QStringLiteral("CUENTA_CONTABLE"))->text()),
                      Qt::CaseInsensitive) == 0)
        PasosValida::falla(QStringLiteral("Esta Cuenta no puede ser la cuenta contable"));
    // The account gave the asset its code, and a new code is a new asset: the window
    // turns to it now, however the account was left, as Enter on the code would.
    if (codigoNuevo)
        ReglaCodigo(pasos, kx::vb::Trim(campo(QStringLiteral("CODIGO"))->text()));
}

void FrmMA_BienesUso::ReglaCalculo(PasosValida& pasos, QLineEdit* Campo, const QString& texto,
                                   const QString& nombre) {
    const UtilidadesKor& u = utilidadesKor();
    auto importeDe = [&](const char* c) {
        kx::Moneda m;
        pasos([&] { m = u.TextoAMoneda(kx::vb::Trim(campoCalculo(QString::fromLatin1(c))->text())); });
        return m;
    };
    auto enFormatoMoneda = [&] {
        pasos([&] { Campo->setText(kx::bienes::formatoMoneda(u.TextoAMoneda(texto))); });
    };

    exigeImporte(Campo, texto, nombre);
    pasos([&] { exigeColumna(Campo, texto, nombre); });

    if (es(nombre, "PERIODO_CALCULO")) {
        if (texto.isEmpty())
            PasosValida::falla(QStringLiteral("Debe informar la cantidad de meses"));
        const std::optional<qint64> leidos = enteroDelCampo(Campo, texto);
        const qint64 meses = leidos.value_or(0);
        if (meses < 1 || meses > 12)
            PasosValida::falla(
                QStringLiteral("El campo debe ser mayor o igual a 1 y menor o igual a 12") +
                enElCampo(Campo));
        lblDescPeriodo->setText(meses == 3    ? QStringLiteral("Trimestral")
                                : meses == 12 ? QStringLiteral("Anual")
                                              : QStringLiteral("Mensual"));
    } else if (es(nombre, "COEFICIENTE")) {
        if (texto.isEmpty()) PasosValida::falla(QStringLiteral("Debe informar el Coeficiente"));
        if (u.TextoADoble(texto) <= 0)
            PasosValida::falla(QStringLiteral("El Campo Mayor a cero") + enElCampo(Campo));
    } else if (es(nombre, "COSTO_INICIO")) {
        if (texto.isEmpty()) PasosValida::falla(QStringLiteral("Debe informar el Costo"));
        if (u.TextoAMoneda(texto) <= kx::Moneda())
            PasosValida::falla(QStringLiteral("El costo no puede ser 0") + enElCampo(Campo));
        if (!ValidandoTodo && importeDe("DEP_ACUMULADA") > u.TextoAMoneda(texto))
            PasosValida::falla(
                QStringLiteral("La depreciación acumulada debe ser menor o igual al Costo al "
                               "inicio del Ejercicio"));
        CalculaDepreciacion(pasos);
        enFormatoMoneda();
    } else if (es(nombre, "DEP_EJERCICIO") || es(nombre, "DEP_ACUMULADA")) {
        const kx::Moneda importe = u.TextoAMoneda(texto);
        if (texto.isEmpty() || importe < kx::Moneda())
            PasosValida::falla(QStringLiteral("Debe informar el campo") + enElCampo(Campo));
        if (es(nombre, "DEP_ACUMULADA")) {
            if (importe < importeDe("dep_ejercicio"))
                PasosValida::falla(QStringLiteral("La depreciación acumulada no puede ser menor "
                                                  "a la depreciación del ejercicio") +
                                   enElCampo(Campo));
            // A cost at the start not given yet is waited for: its rule compares them.
            const kx::Moneda inicio = importeDe("COSTO_INICIO");
            if ((ValidandoTodo || !inicio.esCero()) && importe > inicio)
                PasosValida::falla(
                    QStringLiteral("La depreciación acumulada debe ser menor o igual al Costo al "
                                   "inicio del Ejercicio"));
        }
        enFormatoMoneda();
    } else if (es(nombre, "FECHA_CIERRE")) {
        if (!kx::vb::IsDate(texto))
            PasosValida::falla(QStringLiteral("Debe informar la fecha Cierre del último Ejercicio"));
        bool tarde = false;
        pasos([&] {
            QString desde, hasta;
            Asiento().EjercicioRango(desde, hasta, KXStuffContable::gPeriodoActual);
            tarde = fecha(texto) >= fecha(desde);
        });
        if (tarde)
            PasosValida::falla(QStringLiteral(
                "La fecha de cierre debe ser menor a la de inicio del ejercicio actual!!!"));
        DepreciacionDelEjercicio(pasos);
    }
}

void FrmMA_BienesUso::DepreciacionDelEjercicio(PasosValida& pasos) {
    const UtilidadesKor& u = utilidadesKor();
    const auto cierre = kx::vb::LeeFecha(kx::vb::Trim(campoCalculo(QStringLiteral("FECHA_CIERRE"))->text()));
    // Calendar years from the purchase (or the improvement) to the closing date: a life
    // already spent leaves nothing to depreciate this year. Without either date yet the
    // depreciation is computed; it is settled again as each date comes.
    bool agotado = false;
    pasos([&] {
        const auto desde = kx::vb::LeeFecha(kx::vb::Trim(
            campo(QString::fromLatin1(EsModificacion ? "NOVEDAD_FECHA" : "FECHA_COMPRA"))
                ->text()));
        if (!desde || !cierre) return;
        const int anios = cierre->year() - desde->year();
        const double vida = u.TextoADoble(kx::vb::Trim(
            campo(QString::fromLatin1(EsModificacion ? "NOVEDAD_VIDA_UTIL" : "VIDA_UTIL"))
                ->text()));
        agotado = anios > vida;
    });
    if (agotado)
        pasos([&] {
            campoCalculo(QStringLiteral("DEP_EJERCICIO"))->setText(kx::bienes::ceroMoneda());
        });
    else
        CalculaDepreciacion(pasos);
}

void FrmMA_BienesUso::EvaluaPlanilla(PasosValida& pasos) {
    auto textoDe = [this](const char* c) {
        return kx::vb::Trim(campo(QString::fromLatin1(c))->text());
    };
    const double activo = kx::vb::Val(KXStuffContable::gPeriodoActual.toString());
    auto rango = [&](QString& desde, QString& hasta) {
        Asiento().EjercicioRango(desde, hasta, KXStuffContable::gPeriodoActual);
    };

    if (EsAlta) {
        // This runs before the rule of the field left: a year or a life beyond any number
        // is no year and no life here, and that rule refuses it next.
        double periodo = std::numeric_limits<double>::quiet_NaN();
        try {
            periodo = kx::vb::Val(textoDe("PERIODO"));
        } catch (const kx::ErrorVB& e) {
            if (e.Number() != kx::errOverflow) throw;
        }
        if (activo == periodo) FrmCalculo->setVisible(false);
        SinPlanilla = !kx::bienes::esNumeroNoNulo(textoDe("VIDA_UTIL"));
        if (EsCargaInicial) FrmCalculo->setVisible(activo != periodo && !SinPlanilla);
        QLineEdit* recupero = campo(QStringLiteral("VALOR_RECUPERO"));
        recupero->setEnabled(!SinPlanilla);
        if (SinPlanilla) recupero->setText(kx::bienes::ceroMoneda());
        bool mayor = false;
        pasos([&] {
            QString desde, hasta;
            rango(desde, hasta);
            const auto compra = kx::vb::LeeFecha(textoDe("FECHA_COMPRA"));
            if (compra) mayor = *compra > fecha(hasta);
        });
        if (mayor) PasosValida::falla(QStringLiteral("La fecha ingresada es mayor al ejercicio activo! "));
    } else if (EsModificacion) {
        bool mayor = false;
        pasos([&] {
            QString desde, hasta;
            rango(desde, hasta);
            const auto novedad = kx::vb::LeeFecha(textoDe("NOVEDAD_FECHA"));
            if (!novedad) return;
            if (*novedad < fecha(desde)) {
                FrmCalculo->setVisible(true);
            } else {
                FrmCalculo->setVisible(false);
                mayor = *novedad > fecha(hasta);
            }
        });
        if (mayor) PasosValida::falla(QStringLiteral("La fecha ingresada es mayor al ejercicio activo! "));
        pasos([&] {
            // A fraction of a year gives no rate: its own rule refuses it.
            const QString vidaTexto = textoDe("Novedad_Vida_Util");
            const auto leida = utilidadesKor().NumeroLeido(vidaTexto);
            if (leida && tieneFraccion(*leida)) return;
            const double vida = utilidadesKor().TextoADoble(vidaTexto);
            ponTasaDeLaVida(*campo(QStringLiteral("Novedad_Porcentaje")), vida);
            if (vida <= 0) FrmCalculo->setVisible(false);
        });
    }
    SinPlanilla = !visible(FrmCalculo);
}

void FrmMA_BienesUso::VerificaEjercicioCompra(PasosValida& pasos) {
    const UtilidadesKor& u = utilidadesKor();
    // A year typed before the date is checked when the date comes; a year its own rule
    // has not read yet waits for it.
    const auto laCompra =
        kx::vb::LeeFecha(kx::vb::Trim(campo(QStringLiteral("Fecha_Compra"))->text()));
    const auto elPeriodo = u.NumeroLeido(kx::vb::Trim(campo(QStringLiteral("Periodo"))->text()));
    if (!laCompra || !elPeriodo || tieneFraccion(*elPeriodo) || elPeriodo->size() > 9) return;
    ado::Recordset rs;
    QDate compra;
    qint32 periodo = 0;
    pasos([&] {
        QString sentencia = QStringLiteral("SELECT * FROM MV_EJERCICIOS ORDER BY PERIODO");
        gDB().AbrirRecordset(sentencia, rs, &gDB().gCnn(), ado::adOpenForwardOnly,
                             ado::adLockReadOnly, -1, true);
    });
    compra = *laCompra;
    pasos([&] { periodo = kx::vb::CLng(kx::vb::Val(*elPeriodo)); });

    bool contenida = false;
    qint32 delaCompra = 0;
    pasos([&] {
        if (rs.State() != ado::adStateOpen || rs.Bof()) return;
        for (; !rs.Eof() && !contenida; rs.MoveNext()) {
            const QDate desde = fecha(u.ValorATexto(rs.Fields(QStringLiteral("Fecha Desde"))));
            const QDate hasta = fecha(u.ValorATexto(rs.Fields(QStringLiteral("fecha hasta"))));
            if (desde <= compra && compra <= hasta) {
                contenida = true;
                delaCompra = kx::vb::CLng(kx::vb::Val(u.ValorATexto(rs.Fields(QStringLiteral("Periodo")))));
            }
        }
    });
    if (rs.State() == ado::adStateOpen) gDB().CierraRecordset(rs);
    if (contenida) {
        if (delaCompra != periodo && !EsModificacion)
            PasosValida::falla(
                QStringLiteral("La fecha ingresada no pertenece al periodo informado"));
        return;
    }
    bool existe = false;
    pasos([&] {
        existe = gDB().ExisteEnTabla(QStringLiteral("MV_EJERCICIOS"), QString::number(periodo),
                                     QStringLiteral("PERIODO"), nullptr, 3, {}, true);
    });
    if (existe)
        PasosValida::falla(
            QStringLiteral("La fecha de compra no pertenece al ejercicio informado"));
}

void FrmMA_BienesUso::CalculaDepreciacion(PasosValida& pasos) {
    const UtilidadesKor& u = utilidadesKor();
    auto textoDe = [this](const char* c) {
        return kx::vb::Trim(campo(QString::fromLatin1(c))->text());
    };
    bool desborde = false;
    pasos([&] {
        const int meses =
            kx::vb::CInt(kx::vb::Val(campoCalculo(QStringLiteral("PERIODO_CALCULO"))->text()));
        const kx::Moneda base = EsAlta ? u.TextoAMoneda(textoDe("COSTO")) -
                                             u.TextoAMoneda(textoDe("VALOR_RECUPERO"))
                                       : u.TextoAMoneda(textoDe("Novedad_Importe"));
        const double coeficiente =
            u.TextoADoble(kx::vb::Trim(campoCalculo(QStringLiteral("COEFICIENTE"))->text()));
        double tasa = EsAlta ? u.TextoADoble(kx::bienes::tasaDe(*campo(QStringLiteral("PORCENTAJE"))))
                      : EsModificacion
                          ? u.TextoADoble(kx::bienes::tasaDe(*campo(QStringLiteral("Novedad_PORCENTAJE"))))
                          : 0.0;
        tasa = tasa / 12 * meses;
        try {
            const kx::Moneda ajustada = kx::Moneda::desdeDouble(base.aDouble() * coeficiente);
            campoCalculo(QStringLiteral("DEP_EJERCICIO"))
                ->setText(formatoDoble(ajustada.aDouble() * tasa / 100));
        } catch (const kx::ErrorVB& e) {
            if (e.Number() != kx::errOverflow) throw;
            desborde = true;
        }
    });
    // A coefficient that takes the cost beyond any amount is the user's to correct.
    if (desborde)
        PasosValida::falla(QStringLiteral("La depreciación calculada supera el máximo de un "
                                          "importe: revise el campo : ") +
                           rotuloDe(campoCalculo(QStringLiteral("COEFICIENTE"))));
}
