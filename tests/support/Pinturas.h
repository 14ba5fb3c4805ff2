#pragma once
// Calls a function at every paint of a widget: to see what was painted, and when.

#include <QEvent>
#include <QObject>
#include <QWidget>
#include <functional>
#include <utility>

namespace kx::test {

class Pinturas : public QObject {
  public:
    Pinturas(QWidget& caja, std::function<void()> f) : caja_(caja), f_(std::move(f)) {
        caja_.installEventFilter(this);
    }
    ~Pinturas() override { caja_.removeEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) f_();
        return false;
    }

  private:
    QWidget& caja_;
    std::function<void()> f_;
};

}  // namespace kx::test
