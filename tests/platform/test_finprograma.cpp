// Ending the program and today's date: the two seams tests replace.

#include <gtest/gtest.h>

#include "FinPrograma.h"
#include "Reloj.h"

namespace {

TEST(FinPrograma, EndsTheProcessUnlessAHookIsInstalled) {
    // EXPECT_EXIT runs this in a child process, so the real exit with code 3 ends only that child.
    EXPECT_EXIT(kx::terminaPrograma(3), ::testing::ExitedWithCode(3), "");
    std::vector<int> fines;
    // Keeps the hook this one replaces so it can be put back at the end.
    kx::FinDelPrograma anterior = kx::instalaFinPrograma([&](int c) { fines.push_back(c); });
    kx::terminaPrograma(0);
    EXPECT_EQ(fines, std::vector<int>{0});
    kx::instalaFinPrograma(std::move(anterior));
}

TEST(Reloj, TodayIsTheFixedDateUntilReleased) {
    kx::reloj::fijaHoy(QDate(2024, 2, 29));
    EXPECT_EQ(kx::reloj::hoy(), QDate(2024, 2, 29));
    // An invalid QDate releases the fixed date, so hoy() follows the system clock again.
    kx::reloj::fijaHoy(QDate());
    EXPECT_EQ(kx::reloj::hoy(), QDate::currentDate());
}

}  // namespace
