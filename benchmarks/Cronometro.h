#pragma once
// Wall and process CPU time of a piece of work, and the median of repeated runs. CPU time
// leaves out waits for the disk and for other processes on a loaded host.

#include <QElapsedTimer>
#include <algorithm>
#include <ctime>
#include <vector>

namespace kx::bench {

struct Tiempo {
    double pared = 0, cpu = 0;
};

inline double cpuSegundos() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Adds the time from its construction to its destruction to `destino`.
class Cronometro {
  public:
    explicit Cronometro(std::vector<Tiempo>& destino) : destino_(destino), cpu_(cpuSegundos()) {
        reloj_.start();
    }
    ~Cronometro() { destino_.push_back({reloj_.nsecsElapsed() / 1e9, cpuSegundos() - cpu_}); }
    Cronometro(const Cronometro&) = delete;
    Cronometro& operator=(const Cronometro&) = delete;

  private:
    std::vector<Tiempo>& destino_;
    double cpu_;
    QElapsedTimer reloj_;
};

inline double mediana(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace kx::bench
