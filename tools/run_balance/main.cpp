// Plays many seeded runs of the shipped run headless with the run autopilot and writes what a
// designer balances by: how long and how far runs last, their scores and coins, what ends them and
// where, as a text summary and a PNG plot.
//   run_balance [--runs N] [--skill S] [--first-seed N] [--max-seconds T] [--jobs J] [--out PREFIX]
// writes PREFIX.txt and PREFIX.png (default "balance").

#include "Plot.h"

#include "app/HeadlessRunner.h"
#include "frontend/Screenshot.h"
#include "platform/core/Log.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

using namespace Velmora;

namespace {

struct Options {
    int runs = 1000;
    double skill = 0.5;
    long long firstSeed = 1;
    double maxSeconds = 900;
    // main fills this in from the processor count before it reads the arguments.
    int jobs = 0;
    std::string out = "balance";
};

// One run's outcome, as a worker sends it: one tab-separated line.
struct Outcome {
    long long seed = 0;
    bool over = false;
    std::string cause;
    double seconds = 0, distance = 0;
    int score = 0, coins = 0, secondaryCoins = 0;
    std::string platform, obstacle;
    // Negative when no single section applies; main counts such game overs as "(several)".
    int section = -1;
};

// The field order must match Decode. Nothing is escaped, so the names must hold no tab or newline.
// Doubles go out with the stream's default six significant digits: 1234.567 arrives as 1234.57.
std::string Encode(const Outcome& o) {
    std::ostringstream line;
    line << o.seed << '\t' << o.over << '\t' << o.cause << '\t' << o.seconds << '\t' << o.distance << '\t'
         << o.score << '\t' << o.coins << '\t' << o.secondaryCoins << '\t' << o.platform << '\t' << o.section
         << '\t' << o.obstacle << '\n';
    return line.str();
}

// Takes a line without its newline. A wrong number of fields returns false and leaves the outcome
// untouched; the number conversions throw on text that is not a number, so lines must come from
// Encode.
bool Decode(const std::string& line, Outcome& o) {
    std::vector<std::string> f;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, '\t')) f.push_back(field);
    // getline yields no field after a final tab, so an empty obstacle, which Encode writes last,
    // leaves ten fields. The empty one is put back here; an empty platform in the middle is read
    // as a field anyway.
    if (f.size() == 10) f.emplace_back();
    if (f.size() != 11) return false;
    o.seed = std::stoll(f[0]);
    o.over = f[1] == "1";
    o.cause = f[2];
    o.seconds = std::stod(f[3]);
    o.distance = std::stod(f[4]);
    o.score = std::stoi(f[5]);
    o.coins = std::stoi(f[6]);
    o.secondaryCoins = std::stoi(f[7]);
    o.platform = f[8];
    o.section = std::stoi(f[9]);
    o.obstacle = f[10];
    return true;
}

// Plays one seed in its own runner and flattens the report into an Outcome that can travel through
// a pipe.
Outcome PlayOne(const Options& options, long long seed) {
    App::HeadlessOptions run;
    run.scene = "RunScene";
    run.seed = seed;
    run.autopilot = true;
    run.autopilotSkill = static_cast<float>(options.skill);
    run.seconds = options.maxSeconds;
    run.untilOver = true;
    App::HeadlessRunner runner(run);
    runner.Run();
    const App::RunReport::Run& r = runner.run();
    Outcome o;
    o.seed = seed;
    o.over = r.over;
    // The dash only fills the field: main looks at over first and counts these runs as still
    // running.
    o.cause = r.over ? App::RunReport::CauseName(r.cause) : "-";
    // A run without a game over counts as lasting the whole limit, so long runs stay in the
    // distribution instead of dropping out of it.
    o.seconds = r.over ? r.endTime - r.startTime : options.maxSeconds;
    o.distance = r.distance;
    o.score = r.score;
    o.coins = r.coins;
    o.secondaryCoins = r.secondaryCoins;
    o.platform = r.over ? r.platform : "";
    o.section = r.section;
    o.obstacle = r.obstacle;
    return o;
}

// Each worker plays every jobs-th seed and writes its outcomes down its pipe.
[[noreturn]] void Work(const Options& options, int worker, int jobs, int out) {
    // The runs' own chatter (their seeds, the log) is not the summary's.
    int null = ::open("/dev/null", O_WRONLY);
    // If /dev/null cannot be opened the worker still plays, with its messages left on.
    if (null >= 0) ::dup2(null, STDERR_FILENO);
    Platform::Log::SetEcho(false);
    // Stepping by jobs gives each seed to exactly one worker with no talk between them: with 3
    // jobs and 10 runs, worker 1 plays offsets 1, 4 and 7.
    for (int i = worker; i < options.runs; i += jobs) {
        std::string line = Encode(PlayOne(options, options.firstSeed + i));
        // Each outcome is sent as soon as its run is done, so the parent keeps what arrived even
        // if this worker stops early. _exit skips the exit handlers and stdio buffers that fork
        // copied from the parent.
        if (::write(out, line.data(), line.size()) != static_cast<ssize_t>(line.size())) ::_exit(1);
    }
    ::_exit(0);
}

// Forks the workers, each with a pipe of its own, then gathers their lines in this one process
// until every pipe has closed. The result may hold fewer outcomes than options.runs if a pipe, a
// fork or a worker fails, so callers must count what they get.
std::vector<Outcome> PlayAll(const Options& options) {
    // More workers than runs would leave some idle. The runs must be at least 1, as main checks,
    // because clamp needs its bounds in order.
    int jobs = std::clamp(options.jobs, 1, options.runs);
    std::vector<pid_t> workers;
    std::vector<pollfd> pipes;
    for (int w = 0; w < jobs; ++w) {
        int fds[2];
        if (::pipe(fds) != 0) break;
        pid_t pid = ::fork();
        if (pid == 0) {
            ::close(fds[0]);
            // Work does not return, so the child cannot carry on with this loop and fork workers
            // of its own.
            Work(options, w, jobs, fds[1]);
        }
        ::close(fds[1]);
        // The parent's write end has to be closed by now: while a copy stays open, read never
        // reports the end of the pipe and the loop below would wait forever. Closing it before the
        // next fork also keeps later workers from inheriting it.
        if (pid < 0) {
            ::close(fds[0]);
            break;
        }
        workers.push_back(pid);
        pipes.push_back({fds[0], POLLIN, 0});
    }
    std::vector<Outcome> outcomes;
    // The unfinished line of each pipe, under the same index as in pipes; a read can stop anywhere
    // in a line.
    std::vector<std::string> pending(pipes.size());
    std::size_t open = pipes.size();
    while (open > 0) {
        if (::poll(pipes.data(), pipes.size(), -1) < 0) break;
        for (std::size_t i = 0; i < pipes.size(); ++i) {
            // POLLHUP counts as well, because a pipe whose worker has gone may report only that,
            // and read must still see its end.
            if (pipes[i].fd < 0 || !(pipes[i].revents & (POLLIN | POLLHUP))) continue;
            char buffer[4096];
            ssize_t n = ::read(pipes[i].fd, buffer, sizeof buffer);
            if (n <= 0) {
                ::close(pipes[i].fd);
                // poll skips entries with a negative descriptor, so the slot can stay and the
                // indexes keep matching pending.
                pipes[i].fd = -1;
                --open;
                continue;
            }
            pending[i].append(buffer, static_cast<std::size_t>(n));
            // Takes out each complete line and keeps the rest: after "a\nb\nc" the lines a and b
            // are decoded and "c" waits for the next read.
            for (std::size_t end; (end = pending[i].find('\n')) != std::string::npos;) {
                Outcome o;
                if (Decode(pending[i].substr(0, end), o)) outcomes.push_back(o);
                pending[i].erase(0, end + 1);
                if (outcomes.size() % 50 == 0)
                    std::fprintf(stderr, "run_balance: %zu of %d runs\n", outcomes.size(), options.runs);
            }
        }
    }
    // Collects the ended children; their exit codes are not looked at.
    for (pid_t pid : workers) ::waitpid(pid, nullptr, 0);
    // Lines arrive in whatever order the workers finish. Sorting by seed gives the summary a fixed
    // order and lets main pick the lowest seeds as examples.
    std::sort(outcomes.begin(), outcomes.end(),
              [](const Outcome& a, const Outcome& b) { return a.seed < b.seed; });
    return outcomes;
}

// Takes its own copy to sort and interpolates between neighbours, for q from 0 to 1. For 10, 20,
// 30, 40 and q = 0.25 the position is 0.75, which gives 10 * 0.25 + 20 * 0.75 = 17.5. With q = 1
// it returns the largest value.
double Quantile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    double at = q * static_cast<double>(v.size() - 1);
    auto i = static_cast<std::size_t>(at);
    double f = at - static_cast<double>(i);
    return i + 1 < v.size() ? v[i] * (1 - f) + v[i + 1] * f : v[i];
}

template <typename F> std::vector<double> Column(const std::vector<Outcome>& outcomes, F field) {
    std::vector<double> v;
    for (const Outcome& o : outcomes) v.push_back(field(o));
    return v;
}

// Most frequent first. The map hands its names over in alphabetical order and the stable sort
// keeps that order among equal counts.
std::vector<std::pair<std::string, int>> Ranked(const std::map<std::string, int>& counts) {
    std::vector<std::pair<std::string, int>> list(counts.begin(), counts.end());
    std::stable_sort(list.begin(), list.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    return list;
}

// What ended a run: the obstacle hit, else the piece of track it ended on.
std::string Piece(const Outcome& o) {
    return !o.obstacle.empty() ? o.obstacle : o.platform.empty() ? "(track)" : o.platform;
}

void Distribution(std::ostream& out, const char* what, const std::vector<double>& v) {
    char line[256];
    double mean = 0;
    for (double x : v) mean += x;
    // Dividing by at least 1 makes the mean of no values 0, the same as Quantile gives.
    mean /= std::max<std::size_t>(1, v.size());
    std::snprintf(line, sizeof line,
                  "%-22s median %9.1f   mean %9.1f   p10 %9.1f   p25 %9.1f   p75 %9.1f   p90 %9.1f\n", what,
                  Quantile(v, 0.5), mean, Quantile(v, 0.1), Quantile(v, 0.25), Quantile(v, 0.75),
                  Quantile(v, 0.9));
    out << line;
}

// Each name's count and share, with the first few seeds that ended so, to watch them again.
void Shares(std::ostream& out, const char* what, const std::vector<std::pair<std::string, int>>& counts,
            int total, const std::map<std::string, std::vector<long long>>& seeds) {
    out << what << "\n";
    char line[256];
    for (const auto& [name, n] : counts) {
        // The test for a third stays in whole numbers: of 100 runs, 34 is marked (102 > 100) and
        // 33 is not (99).
        std::snprintf(line, sizeof line, "  %-24s %6d  %5.1f%%%s", name.c_str(), n,
                      100.0 * n / std::max(1, total), 3 * n > total ? "  more than a third;" : "");
        out << line;
        if (auto found = seeds.find(name); found != seeds.end()) {
            out << "  seeds";
            for (long long seed : found->second) out << ' ' << seed;
        }
        out << "\n";
    }
}

// Returns the exit code for bad arguments, 2, apart from the 1 that main returns when the work
// itself fails.
int Usage() {
    std::fprintf(stderr, "usage: run_balance [--runs N] [--skill S] [--first-seed N] [--max-seconds T] "
                         "[--jobs J] [--out PREFIX]\n");
    return 2;
}

// The whole text must be a number: "12x", an empty text, a leading space and a leading plus sign
// are all refused.
template <typename T> bool Parse(std::string_view text, T& out) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size();
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    // Half the hardware threads, from 1 to 8: 4 threads give 2 jobs and 32 give 8.
    // hardware_concurrency may return 0 when it does not know, and the max turns that into 1.
    o.jobs = static_cast<int>(std::max(1u, std::min(8u, std::thread::hardware_concurrency() / 2)));
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        // Every option takes a value, so an argument with nothing after it can only be a mistake.
        if (i + 1 >= argc) return Usage();
        std::string_view value = argv[++i];
        // Stays false when no branch matches, which is how an unknown option gets to the usage
        // text.
        bool ok = false;
        if (arg == "--runs")
            ok = Parse(value, o.runs) && o.runs >= 1 && o.runs <= 1000000;
        else if (arg == "--skill")
            ok = Parse(value, o.skill) && o.skill >= 0 && o.skill <= 1;
        else if (arg == "--first-seed")
            ok = Parse(value, o.firstSeed) && o.firstSeed >= 0;
        else if (arg == "--max-seconds")
            ok = Parse(value, o.maxSeconds) && o.maxSeconds > 0 && o.maxSeconds <= 86400;
        else if (arg == "--jobs")
            ok = Parse(value, o.jobs) && o.jobs >= 1 && o.jobs <= 256;
        else if (arg == "--out")
            ok = !(o.out = value).empty();
        if (!ok) return Usage();
    }

    std::vector<Outcome> outcomes = PlayAll(o);
    if (outcomes.empty()) {
        std::fprintf(stderr, "run_balance: no run finished\n");
        return 1;
    }
    // The outcomes received, not the runs asked for; the shares are worked out from this.
    const int total = static_cast<int>(outcomes.size());
    std::vector<Outcome> ended;
    std::map<std::string, int> causes, pieces, sections;
    std::map<std::string, std::vector<long long>> seeds;
    // The outcomes come sorted by seed, so the five kept for a name are its lowest.
    auto count = [&seeds](std::map<std::string, int>& counts, const std::string& name, long long seed) {
        counts[name] += 1;
        if (seeds[name].size() < 5) seeds[name].push_back(seed);
    };
    for (const Outcome& r : outcomes) {
        count(causes, r.over ? r.cause : "(still running)", r.seed);
        // Runs still going count among the causes only, so pieces and sections are shares of the
        // game overs alone.
        if (!r.over) continue;
        ended.push_back(r);
        count(pieces, Piece(r), r.seed);
        count(sections, r.section < 0 ? "(several)" : "section " + std::to_string(r.section), r.seed);
    }
    const int overs = static_cast<int>(ended.size());
    // The columns take in every outcome; a run that was still going enters with the full time
    // limit as its seconds.
    std::vector<double> seconds = Column(outcomes, [](const Outcome& r) { return r.seconds; });
    std::vector<double> distance = Column(outcomes, [](const Outcome& r) { return r.distance; });
    std::vector<double> score = Column(outcomes, [](const Outcome& r) { return double(r.score); });
    std::vector<double> coins = Column(outcomes, [](const Outcome& r) { return double(r.coins); });
    std::vector<double> gems = Column(outcomes, [](const Outcome& r) { return double(r.secondaryCoins); });

    std::ostringstream text;
    char head[256];
    std::snprintf(head, sizeof head,
                  "run_balance: %d runs of RunScene at skill %.2f, seeds %lld to %lld, at most %.0f s each\n",
                  total, o.skill, o.firstSeed, o.firstSeed + o.runs - 1, o.maxSeconds);
    text << head;
    std::snprintf(head, sizeof head,
                  "%d ended by a game over, %d still running at %.0f s (counted at %.0f s)\n\n", overs,
                  total - overs, o.maxSeconds, o.maxSeconds);
    text << head;
    Distribution(text, "seconds at game over", seconds);
    Distribution(text, "distance", distance);
    Distribution(text, "score", score);
    Distribution(text, "coins per run", coins);
    Distribution(text, "secondary coins", gems);
    text << "\n";
    Shares(text, "causes of game over (share of all runs)", Ranked(causes), total, seeds);
    Shares(text, "where runs end: the obstacle hit, else the piece of track (share of game overs)",
           Ranked(pieces), overs, seeds);
    Shares(text, "where runs end: section (share of game overs)", Ranked(sections), overs, seeds);

    std::string summary = text.str();
    std::fputs(summary.c_str(), stdout);
    // The temporary stream is flushed and closed at the end of this statement.
    std::ofstream(o.out + ".txt") << summary;

    using Colour = Tools::Plot::Colour;
    // The layout is two columns of 570 pixels at x = 20 and x = 610, and rows at y = 60, 340 and
    // 620, which leaves a margin of 20 at the right and at the bottom.
    Tools::Plot plot(1200, 960, Colour{246, 244, 238});
    char title[128];
    std::snprintf(title, sizeof title, "RUN BALANCE: %d RUNS AT SKILL %.2f (RED: MEDIAN, A THIRD)", total,
                  o.skill);
    plot.Text(20, 16, title, Colour{30, 30, 36}, 3);
    // The upper end of an axis is the largest value, but at least 1: a column of zeros would
    // otherwise give an empty range, and Histogram would draw no bars.
    auto top = [](const std::vector<double>& v) { return std::max(1.0, Quantile(v, 1.0)); };
    const Colour blue{60, 110, 200}, green{60, 160, 90}, gold{215, 165, 40}, purple{140, 80, 190};
    plot.Histogram(20, 60, 570, 260, "SECONDS AT GAME OVER", seconds, 0, top(seconds), 40,
                   Quantile(seconds, 0.5), blue);
    plot.Histogram(610, 60, 570, 260, "DISTANCE", distance, 0, top(distance), 40, Quantile(distance, 0.5),
                   green);
    plot.Histogram(20, 340, 570, 260, "SCORE", score, 0, top(score), 40, Quantile(score, 0.5), purple);
    plot.Histogram(610, 340, 570, 260, "COINS PER RUN", coins, 0, top(coins), 40, Quantile(coins, 0.5), gold);
    // Each list goes with the total it was counted from: the causes with all runs, the pieces with
    // the game overs.
    plot.Bars(20, 620, 570, 320, "CAUSES (OF ALL RUNS)", Ranked(causes), total, Colour{200, 90, 60});
    plot.Bars(610, 620, 570, 320, "WHERE RUNS END (OF GAME OVERS)", Ranked(pieces), overs,
              Colour{90, 90, 110});
    // The text summary has been printed by now, so a plot that cannot be saved costs only the
    // picture and the exit code.
    if (!Frontend::Screenshot::SavePng(plot.image(), o.out + ".png")) {
        std::fprintf(stderr, "run_balance: cannot write %s.png\n", o.out.c_str());
        return 1;
    }
    std::fprintf(stderr, "run_balance: wrote %s.txt and %s.png\n", o.out.c_str(), o.out.c_str());
    return 0;
}
