// Costs of the database module at the size of a large installation: 50 packs of
// 100 terms with 5 sounds each (5,000 terms, 25,000 links). Every figure is also
// given as a ratio to a reference measured in the same run.
//
//   index rebuild: start-up itself (Karteninitialisieren) over real packs, every pack
//   changed since the last start / the same links inserted with one prepared
//   statement; also less what reading and checking those packs costs alone
//   the rebuild at 1,000 / 2,500 / 5,000 terms (whether the lookups grow with the tables)
//   a second start with no pack changed, the same way
//   the new-game tree (every query of the dialog's Execute) / its two sound-choice
//   queries stepped on the bare library, and in milliseconds
//   GetZufallsBegriffe (15 of 5,000), GetLautMoeglichkeiten, GetLautAuswahlSummen /
//   the same statements stepped on the bare library without copying the result
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <QDir>
#include <QTemporaryDir>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Fixtures.h"
#include "common/Helpers.h"
#include "common/Random.h"
#include "packs/Bildeck.h"
#include "packs/PackHash.h"
#include "setup/AuswahlBaum.h"
#include "store/Database.h"
#include "store/RvSQLite.h"

namespace {

using namespace wimmelo;

constexpr int kTermsPerPack = 100;
constexpr int kSoundsPerTerm = 5;

struct SoundKey {
  std::string laut;
  int32_t position;
  int32_t typ;
};

// 40 sound texts at three positions, 10 semantic fields and 10 clusters: 140 entries.
std::vector<SoundKey> SoundEntries() {
  static const char* texts[] = {"a", "b", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o",
                                "p", "r", "s", "t", "u", "w", "z", "ch", "sch", "\xE4", "\xF6", "\xFC",
                                "ei", "au", "eu", "ng", "pf", "x", "v", "qu", "ck", "tz", "ie", "ss", "st", "sp"};
  std::vector<SoundKey> out;
  for (const char* t : texts)
    for (int32_t p = 1; p <= 3; ++p) out.push_back({t, p, 1});
  for (int i = 0; i < 10; ++i) out.push_back({"Feld " + std::to_string(i), 0, 2});
  for (int i = 0; i < 10; ++i) out.push_back({"kl" + std::to_string(i), 1, 3});
  return out;
}

struct Link {
  std::string term;
  std::vector<int> sounds;  // indexes into SoundEntries()
};

std::vector<std::vector<Link>> Catalogue(int packs) {
  std::vector<std::vector<Link>> out;
  const int n = static_cast<int>(SoundEntries().size());
  uint32_t x = 12345;
  for (int p = 0; p < packs; ++p) {
    out.emplace_back();
    for (int t = 0; t < kTermsPerPack; ++t) {
      Link l{"Begriff " + std::to_string(p * 1000 + t), {}};
      for (int s = 0; s < kSoundsPerTerm; ++s) {
        x = x * 1103515245u + 12345u;
        l.sounds.push_back(static_cast<int>((x >> 8) % static_cast<uint32_t>(n)));
      }
      out.back().push_back(std::move(l));
    }
  }
  return out;
}

// The catalogue as real signed packs (a small picture per term, no recordings, so
// that reading them weighs little beside the index) and a first start over them.
struct Fixture {
  test::SpielUmgebung u;
  std::vector<std::string> pfade;
  std::vector<std::pair<std::string, int32_t>> begriffe;  // text and pack number of every term row
};

Fixture& Prepared(int packs) {
  static std::map<int, std::unique_ptr<Fixture>> all;
  auto& f = all[packs];
  if (!f) {
    f = std::make_unique<Fixture>();
    static const std::vector<SoundKey> sounds = SoundEntries();
    int p = 0;
    for (const std::vector<Link>& pack : Catalogue(packs)) {
      test::PackVorlage v;
      v.name = "pack" + std::to_string(p);
      for (const Link& l : pack) {
        test::BegriffVorlage b;
        b.begriff = l.term;
        b.mp3 = false;
        for (int s : l.sounds) {
          const SoundKey& k = sounds[static_cast<std::size_t>(s)];
          b.laute.push_back({k.laut, std::to_string(k.position), std::to_string(k.typ)});
        }
        v.begriffe.push_back(std::move(b));
      }
      f->pfade.push_back(f->u.Bildecks() + "/" + v.name + ".set");
      test::SchreibeBildeck(f->pfade.back(), v);
      ++p;
    }
    f->u.Starten();
    TRvSQLite& sql = f->u.db.Database();
    sql.Query("select BEGRIFF,BILDECKS_NR from BEGRIFFE order by BEGRIFFE_NR;");
    for (int r = 1; r <= sql.RowCount(); ++r)
      f->begriffe.emplace_back(sql.FieldByName(r, "BEGRIFF"), StrToInt(sql.FieldByName(r, "BILDECKS_NR")));
  }
  return *f;
}

// What a start finds when every pack is new or changed: a new modification and
// change time on each (outside the figure).
void Anfassen(benchmark::State& state, const Fixture& f) {
  state.PauseTiming();
  for (const std::string& p : f.pfade) utimensat(AT_FDCWD, p.c_str(), nullptr, 0);
  state.ResumeTiming();
}

bool Vollstaendig(benchmark::State& state, const Fixture& f, int packs) {
  if (f.u.spiel->Pool().Eintraege().size() != static_cast<std::size_t>(packs * kTermsPerPack)) {
    state.SkipWithError("picture pool incomplete");
    return false;
  }
  if (!f.u.prompt.Calls().empty()) {
    state.SkipWithError(f.u.prompt.Calls().front().text.c_str());
    return false;
  }
  return true;
}

// Start-up's own code (the preparing threads count: process CPU time).
void BM_Rebuild_Startup(benchmark::State& state) {
  const int packs = static_cast<int>(state.range(0));
  Fixture& f = Prepared(packs);
  for (auto _ : state) {
    Anfassen(state, f);
    f.u.spiel->Karteninitialisieren();
  }
  if (!Vollstaendig(state, f, packs)) return;
  state.counters["terms"] = packs * kTermsPerPack;
  state.counters["links"] = packs * kTermsPerPack * kSoundsPerTerm;
}
// A rebuild waits for commits to the disk: enough runs, and the fastest of three
// repetitions, keep the figure from following the machine's other work.
BENCHMARK(BM_Rebuild_Startup)
    ->Arg(10)
    ->Arg(25)
    ->Arg(50)
    ->ArgName("packs")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(3)
    ->MeasureProcessCPUTime();

// The same start with no pack changed since the last one.
void BM_Startup_Unchanged(benchmark::State& state) {
  Fixture& f = Prepared(50);
  f.u.spiel->Karteninitialisieren();  // after the rebuilds' changes
  for (auto _ : state) f.u.spiel->Karteninitialisieren();
  Vollstaendig(state, f, 50);
}
BENCHMARK(BM_Startup_Unchanged)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3)->MeasureProcessCPUTime();

// The part of the rebuild that is not the database: the same packs read and checked
// (hash and signature), as start-up's preparing threads do.
void BM_Rebuild_PacksOnly(benchmark::State& state) {
  Fixture& f = Prepared(50);
  const TPublicKey key = TrustedPublicKey();
  for (auto _ : state)
    for (const std::string& p : f.pfade) {
      TBildeck b;
      b.LoadFromFile(p);
      benchmark::DoNotOptimize(CheckPackHash(b, p, key));
    }
}
BENCHMARK(BM_Rebuild_PacksOnly)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(3)->MeasureProcessCPUTime();

// The limit: the same links written with one prepared statement in one transaction.
void BM_Rebuild_Reference(benchmark::State& state) {
  Fixture& f = Prepared(static_cast<int>(state.range(0)));
  sqlite3* raw = nullptr;
  sqlite3_open(f.u.DbPfad().c_str(), &raw);
  std::vector<std::pair<int, int>> links;
  {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(raw, "select BEGRIFFE_NR, LAUTE_NR from XBEGRIFFELAUTE order by XBEGRIFFELAUTE_NR", -1, &st,
                       nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) links.emplace_back(sqlite3_column_int(st, 0), sqlite3_column_int(st, 1));
    sqlite3_finalize(st);
  }
  for (auto _ : state) {
    sqlite3_exec(raw, "delete from XBEGRIFFELAUTE;", nullptr, nullptr, nullptr);
    sqlite3_exec(raw, "BEGIN TRANSACTION;", nullptr, nullptr, nullptr);
    sqlite3_stmt* ins = nullptr;
    sqlite3_prepare_v2(raw, "insert into XBEGRIFFELAUTE(BEGRIFFE_NR,LAUTE_NR) values(?,?)", -1, &ins, nullptr);
    for (const auto& [b, l] : links) {
      sqlite3_bind_int(ins, 1, b);
      sqlite3_bind_int(ins, 2, l);
      sqlite3_step(ins);
      sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    sqlite3_exec(raw, "COMMIT TRANSACTION;", nullptr, nullptr, nullptr);
  }
  sqlite3_close(raw);
  state.counters["links"] = static_cast<double>(links.size());
}
BENCHMARK(BM_Rebuild_Reference)
    ->Arg(50)
    ->ArgName("packs")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->Repetitions(3)
    ->MeasureProcessCPUTime();

// Single lookups at 5,000 terms.
void BM_GetBegriffNr(benchmark::State& state) {
  Fixture& f = Prepared(50);
  std::size_t i = 0;
  for (auto _ : state) {
    const auto& [term, pack] = f.begriffe[i++ % f.begriffe.size()];
    benchmark::DoNotOptimize(f.u.db.GetBegriffNr(term, pack, ""));
  }
}
BENCHMARK(BM_GetBegriffNr)->Unit(benchmark::kMicrosecond);

void BM_FindLaut(benchmark::State& state) {
  Fixture& f = Prepared(50);
  static const std::vector<SoundKey> sounds = SoundEntries();
  std::size_t i = 0;
  for (auto _ : state) {
    const SoundKey& k = sounds[i++ % sounds.size()];
    benchmark::DoNotOptimize(f.u.db.FindLaut(k.laut, k.position, k.typ));
  }
}
BENCHMARK(BM_FindLaut)->Unit(benchmark::kMicrosecond);

// ------------------------------------------------------------------ index queries

aoi AllSounds(Fixture& f) {
  aoi out;
  for (std::size_t i = 1; i <= SoundEntries().size(); ++i) out.push_back(static_cast<int32_t>(i));
  (void)f;
  return out;
}

void BM_GetZufallsBegriffe(benchmark::State& state) {
  Fixture& f = Prepared(50);
  StdRandom random(3);
  BindRandom(&random);
  const aoi sounds = AllSounds(f);
  TDBBegriffeArray out;
  for (auto _ : state) f.u.db.GetZufallsBegriffe(sounds, {}, 15, out);
  BindRandom(nullptr);
  state.counters["candidates"] = f.u.db.CountMoeglicheBegriffe(sounds, {});
  state.counters["drawn"] = static_cast<double>(out.size());
}
BENCHMARK(BM_GetZufallsBegriffe)->Unit(benchmark::kMillisecond);

void BM_GetLautMoeglichkeiten(benchmark::State& state) {
  Fixture& f = Prepared(50);
  ALautAuswahl out;
  for (auto _ : state) f.u.db.GetLautMoeglichkeiten(out);
  state.counters["lines"] = static_cast<double>(out.size());
}
BENCHMARK(BM_GetLautMoeglichkeiten)->Unit(benchmark::kMillisecond);

void BM_GetLautAuswahlSummen(benchmark::State& state) {
  Fixture& f = Prepared(50);
  ALautAuswahl out;
  for (auto _ : state) f.u.db.GetLautAuswahlSummen(out);
  state.counters["lines"] = static_cast<double>(out.size());
}
BENCHMARK(BM_GetLautAuswahlSummen)->Unit(benchmark::kMillisecond);

// The new-game dialog's tree as its Execute builds it: both sound-choice queries and
// the terms of every sound entry.
void BM_NeuesSpielBaum(benchmark::State& state) {
  Fixture& f = Prepared(50);
  TAuswahlBaum baum;
  for (auto _ : state) baum.Aufbauen(f.u.db);
  state.counters["nodes"] = static_cast<double>(baum.Alle().size());
}
BENCHMARK(BM_NeuesSpielBaum)->Unit(benchmark::kMillisecond);

// The part of the tree that is GetBegriffeZuLaut of each of the 140 sound entries.
void BM_BegriffeZuLaut140(benchmark::State& state) {
  Fixture& f = Prepared(50);
  TDBBegriffeArray out;
  for (auto _ : state)
    for (int32_t laut = 1; laut <= 140; ++laut) f.u.db.GetBegriffeZuLaut(laut, out);
}
BENCHMARK(BM_BegriffeZuLaut140)->Unit(benchmark::kMillisecond);

const char* const kZuLaut =
    "select B.BEGRIFFE_NR,B.BEGRIFF,B.BILDECKS_NR from XBEGRIFFELAUTE X left join BEGRIFFE B on "
    "B.BEGRIFFE_NR=X.BEGRIFFE_NR where X.LAUTE_NR=? group by B.BEGRIFF order by B.BEGRIFF;";

// Its statement prepared once and stepped on the bare library for each sound, nothing copied.
void BM_BegriffeZuLaut140_Reference(benchmark::State& state) {
  Fixture& f = Prepared(50);
  sqlite3* raw = nullptr;
  sqlite3_open(f.u.DbPfad().c_str(), &raw);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(raw, kZuLaut, -1, &st, nullptr);
  for (auto _ : state)
    for (int laut = 1; laut <= 140; ++laut) {
      sqlite3_bind_int(st, 1, laut);
      while (sqlite3_step(st) == SQLITE_ROW) benchmark::DoNotOptimize(sqlite3_column_int(st, 0));
      sqlite3_reset(st);
    }
  sqlite3_finalize(st);
  sqlite3_close(raw);
}
BENCHMARK(BM_BegriffeZuLaut140_Reference)->Unit(benchmark::kMillisecond);

// References: the same statements stepped on the bare library, nothing copied.
void StepAll(sqlite3* raw, const std::string& sql) {
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(raw, sql.c_str(), -1, &st, nullptr);
  while (sqlite3_step(st) == SQLITE_ROW) benchmark::DoNotOptimize(sqlite3_column_int(st, 0));
  sqlite3_finalize(st);
}

const char* const kMoeglichkeiten =
    "select XBL.LAUTE_NR LAUTENR, L.LAUT DERLAUT,L.POSITION POSI,L.TYP DERTYP,count(*) ANZ from XBEGRIFFELAUTE "
    "XBL left join BEGRIFFE B on B.BEGRIFFE_NR=XBL.BEGRIFFE_NR left join LAUTE L on L.LAUTE_NR=XBL.LAUTE_NR "
    "where XBL.BEGRIFFE_NR not in () group by XBL.LAUTE_NR order by ANZ desc; ";
const char* const kSummen =
    "select L.LAUTE_NR LAUTENR,L.LAUT DERLAUT, count(*) ANZ,L.TYP DERTYP from XBEGRIFFELAUTE X left join "
    "BEGRIFFE B on B.BEGRIFFE_NR=X.BEGRIFFE_NR left join LAUTE L on L.LAUTE_NR=X.LAUTE_NR group by L.LAUT "
    "order by ANZ desc; ";

void BM_Query_Reference(benchmark::State& state) {
  Fixture& f = Prepared(50);
  sqlite3* raw = nullptr;
  sqlite3_open(f.u.DbPfad().c_str(), &raw);
  const aoi sounds = AllSounds(f);
  std::string list;
  for (std::size_t i = 0; i < sounds.size(); ++i) list += (i ? "," : "") + std::to_string(sounds[i]);
  const std::string candidates =
      "select BEGRIFFE_NR from XBEGRIFFELAUTE where LAUTE_NR in (" + list + ") group by BEGRIFFE_NR;";
  const int which = static_cast<int>(state.range(0));
  for (auto _ : state) {
    if (which == 0) {
      StepAll(raw, candidates);
      StepAll(raw, "select * from BEGRIFFE where BEGRIFFE_NR in (1,77,150,900,1200,1800,2000,2222,2500,3000,3333,"
                   "3900,4100,4500,4999);");
    } else if (which == 3) {
      StepAll(raw, kMoeglichkeiten);
      StepAll(raw, kSummen);
    } else {
      StepAll(raw, which == 1 ? kMoeglichkeiten : kSummen);
    }
  }
  sqlite3_close(raw);
}
BENCHMARK(BM_Query_Reference)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->ArgName("query")->Unit(benchmark::kMillisecond);

// Collects the CPU time per run so the ratios can be printed after the table. All of
// it runs on one thread, and on a shared machine the CPU time is what does not
// depend on how many others are busy (both sides of a ratio wait for the same
// commits, which CPU time leaves out).
class Collector : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration) {
        // The fastest of the repetitions: noise only ever adds time.
        const double ms = r.GetAdjustedCPUTime() * Factor(r.time_unit);
        const auto it = times.find(r.benchmark_name());
        if (it == times.end() || ms < it->second) times[r.benchmark_name()] = ms;
      }
    ConsoleReporter::ReportRuns(runs);
  }
  static double Factor(benchmark::TimeUnit u) {  // to milliseconds
    switch (u) {
      case benchmark::kNanosecond: return 1e-6;
      case benchmark::kMicrosecond: return 1e-3;
      case benchmark::kMillisecond: return 1;
      default: return 1e3;
    }
  }
  std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Collector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);
  const auto& t = collector.times;
  auto get = [&](const std::string& name) {
    const auto it = t.find(name);
    return it == t.end() ? 0.0 : it->second;
  };
  auto ratio = [&](const char* what, const std::string& a, const std::string& b) {
    const double x = get(a), y = get(b);
    if (x > 0 && y > 0) std::printf("%-58s %10.2f ms / %8.2f ms = %7.1fx\n", what, x, y, x / y);
  };
  std::printf("\nRatios (same run):\n");
  const std::string r50 = "BM_Rebuild_Startup/packs:50/iterations:5/repeats:3/process_time";
  const std::string r25 = "BM_Rebuild_Startup/packs:25/iterations:5/repeats:3/process_time";
  const std::string r10 = "BM_Rebuild_Startup/packs:10/iterations:5/repeats:3/process_time";
  const std::string ref = "BM_Rebuild_Reference/packs:50/iterations:20/repeats:3/process_time";
  const std::string nurPacks = "BM_Rebuild_PacksOnly/iterations:20/repeats:3/process_time";
  ratio("rebuild 5000 terms (start-up, all packs changed) / prepared inserts", r50, ref);
  if (get(r50) > 0 && get(nurPacks) > 0 && get(ref) > 0)
    std::printf("%-58s %10.2f ms / %8.2f ms = %7.1fx\n", "  the same less reading and checking the packs",
                get(r50) - get(nurPacks), get(ref), (get(r50) - get(nurPacks)) / get(ref));
  ratio("rebuild 5000 terms / 2500 terms", r50, r25);
  ratio("rebuild 2500 terms / 1000 terms", r25, r10);
  ratio("start-up, no pack changed / prepared inserts (5000 terms)",
        "BM_Startup_Unchanged/iterations:5/repeats:3/process_time", ref);
  ratio("new-game tree at 5000 terms / its two bare queries", "BM_NeuesSpielBaum", "BM_Query_Reference/query:3");
  ratio("  GetBegriffeZuLaut of 140 sounds / bare statement", "BM_BegriffeZuLaut140", "BM_BegriffeZuLaut140_Reference");
  ratio("  bare GetBegriffeZuLaut of 140 sounds / two bare queries", "BM_BegriffeZuLaut140_Reference",
        "BM_Query_Reference/query:3");
  if (get("BM_NeuesSpielBaum") > 0) std::printf("%-58s %10.2f ms\n", "new-game tree at 5000 terms", get("BM_NeuesSpielBaum"));
  ratio("GetZufallsBegriffe 15 of 5000 / bare statements", "BM_GetZufallsBegriffe", "BM_Query_Reference/query:0");
  ratio("GetLautMoeglichkeiten / bare statement", "BM_GetLautMoeglichkeiten", "BM_Query_Reference/query:1");
  ratio("GetLautAuswahlSummen / bare statement", "BM_GetLautAuswahlSummen", "BM_Query_Reference/query:2");
  benchmark::Shutdown();
  return 0;
}
