#pragma once
// A console reporter that also keeps each benchmark's real time per iteration by its name,
// for the ratios a benchmark prints at the end of its run.

#include <benchmark/benchmark.h>

#include <map>
#include <string>

class ReporteConTiempos : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& corridas) override {
        for (const Run& r : corridas) {
            tiempos[r.benchmark_name()] = r.GetAdjustedRealTime();
            cpu[r.benchmark_name()] = r.GetAdjustedCPUTime();
        }
        ConsoleReporter::ReportRuns(corridas);
    }
    // The time of `nombre`, 0 when it did not run.
    double tiempo(const std::string& nombre) const {
        const auto it = tiempos.find(nombre);
        return it == tiempos.end() ? 0 : it->second;
    }
    // The CPU time of `nombre`: steadier than the real one on a loaded machine.
    double tiempoCpu(const std::string& nombre) const {
        const auto it = cpu.find(nombre);
        return it == cpu.end() ? 0 : it->second;
    }
    std::map<std::string, double> tiempos, cpu;
};
