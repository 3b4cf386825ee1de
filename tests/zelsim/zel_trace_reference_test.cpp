// The trace memory against a reference: the same program run with the
// trace off, every instruction, data access and interrupt seen by the
// CPU's observer. A recorded run of it, polled in
// slices of varying size with interrupts raised between them, must show
// exactly the reference's newest frames (the oldest ones when the trace
// stops when full, or up to where the trigger's delay or the end address
// ends it): pc, halfwords, width, status, data records and time tags, for
// trace memories of several sizes.
#include <cctype>
#include <map>
#include <random>
#include <sstream>

#include "zelsim_test_util.h"

namespace zelsim::test {
namespace {

constexpr uint32_t kCode = 0x1000;
constexpr uint32_t kInterruptHandler = 0xFFFFFE00;  // level 0
constexpr uint32_t kTrapHandler = 0xFFFFFFA0;       // TRAP 5

// --- programs ------------------------------------------------------------------

// Lines of code from kCode on; "name:" defines a label and "@name" in a
// line stands for its address.
using Listing = std::vector<std::string>;

std::string Hex(uint32_t v) {
    std::ostringstream s;
    s << std::hex << std::uppercase << v;
    return s.str();
}

// Assembles and loads the listing; gives the labels' addresses.
std::map<std::string, uint32_t> LoadListing(Simulator& sim, const Listing& lines) {
    std::map<std::string, uint32_t> labels;
    auto resolve = [&labels](std::string line, uint32_t here) {
        for (size_t at; (at = line.find('@')) != std::string::npos;) {
            size_t end = at + 1;
            while (end < line.size() && (std::isalnum(static_cast<unsigned char>(line[end])) || line[end] == '_'))
                ++end;
            const auto it = labels.find(line.substr(at + 1, end - at - 1));
            line.replace(at, end - at, Hex(it == labels.end() ? here : it->second));
        }
        return line;
    };
    // The first pass places the labels (an instruction's length does not
    // depend on its target), the second assembles with them.
    for (int pass = 0; pass < 2; ++pass) {
        uint32_t address = kCode;
        for (const std::string& line : lines) {
            if (line.back() == ':') {
                labels[line.substr(0, line.size() - 1)] = address;
                continue;
            }
            const std::string text = resolve(line, address);
            orv::AsmResult r = orv::AssembleInstruction(text, address, orv::NumberEvaluator(16));
            EXPECT_TRUE(r.ok) << text << ": " << r.error;
            if (pass == 1) sim.loadHalfwords(address, r.halfwords);
            address += static_cast<uint32_t>(2 * r.halfwords.size());
        }
    }
    return labels;
}

// A random program of ALU instructions of both widths, loads and stores to
// the data area at 2000 (r6), CAXI, bit-string moves, forward branches,
// counted loops (nested two deep), calls of leaf subroutines, TRAP 5, and
// HALT at the end. r10-r19 are the ALU's, r20-r21 the loop counters.
class Generator {
public:
    explicit Generator(uint32_t seed) : rng_(seed) {}

    Listing Program(int blocks) {
        Listing main = {"MOVEA 2000,r0,r6", "EI"};
        for (int r = 10; r < 20; ++r) main.push_back("MOVEA " + Hex(Pick(0x8000)) + ",r0,r" + std::to_string(r));
        for (int i = 0; i < blocks; ++i) Block(main, 0);
        main.push_back("DI");  // an interrupt still pending does not keep the HALT from stopping
        main.push_back("HALT");
        main.insert(main.end(), subs_.begin(), subs_.end());
        return main;
    }

private:
    uint32_t Pick(uint32_t n) { return static_cast<uint32_t>(rng_() % n); }
    std::string Reg() { return "r" + std::to_string(10 + Pick(10)); }
    std::string Label() { return "L" + std::to_string(labels_++); }

    std::string Alu() {
        static const char* const kShort[] = {"ADD", "SUB", "XOR", "OR", "AND", "MOV", "NOT", "CMP"};
        static const char* const kWide[] = {"MOVEA", "ADDI", "ORI", "XORI", "ANDI", "MOVHI"};
        switch (Pick(4)) {
        case 0: return std::string(kShort[Pick(8)]) + " " + Reg() + "," + Reg();
        case 1: return (Pick(2) ? "ADD " : "SHL ") + Hex(Pick(16)) + "," + Reg();
        default: return std::string(kWide[Pick(6)]) + " " + Hex(Pick(0x8000)) + "," + Reg() + "," + Reg();
        }
    }
    std::string Memory() {
        static const char* const kOps[] = {"ST.W", "ST.H", "ST.B", "LD.W", "LD.H", "LD.B", "CAXI"};
        const unsigned op = Pick(7);
        const unsigned align = op % 3 == 0 || op == 6 ? 4 : op % 3 == 1 ? 2 : 1;
        const std::string at = Hex(Pick(0x40 / align) * align) + "[r6]";
        return std::string(kOps[op]) + " " + (op < 3 ? Reg() + "," + at : at + "," + Reg());
    }

    void Block(Listing& out, int depth) {
        switch (Pick(depth < 2 ? 9 : 7)) {
        case 0:
        case 1:
            for (unsigned i = 0, n = 1 + Pick(6); i < n; ++i) out.push_back(Alu());
            break;
        case 2:
            for (unsigned i = 0, n = 1 + Pick(3); i < n; ++i) out.push_back(Memory());
            break;
        case 3: {
            static const char* const kConds[] = {"BZ", "BNZ", "BLT", "BGE", "BC", "BNC"};
            const std::string skip = Label();
            out.push_back("CMP " + Reg() + "," + Reg());
            out.push_back(std::string(kConds[Pick(6)]) + " @" + skip);
            for (unsigned i = 0, n = 1 + Pick(3); i < n; ++i) out.push_back(Alu());
            out.push_back(skip + ":");
            break;
        }
        case 4: {
            const std::string sub = "S" + std::to_string(labels_++);
            out.push_back("JAL @" + sub);
            subs_.push_back(sub + ":");
            for (unsigned i = 0, n = 1 + Pick(5); i < n; ++i) subs_.push_back(Pick(3) ? Alu() : Memory());
            subs_.push_back("JMP [r31]");
            break;
        }
        case 5:
            // A bit-string move from the data area into itself, of up to
            // 8 words: several passes, more accesses than a frame keeps.
            out.push_back("MOVEA " + Hex(0x2000 + 4 * Pick(8)) + ",r0,r30");
            out.push_back("MOV " + Hex(Pick(16)) + ",r27");
            out.push_back("MOVEA " + Hex(0x2040 + 4 * Pick(8)) + ",r0,r29");
            out.push_back("MOV " + Hex(Pick(16)) + ",r26");
            out.push_back("MOVEA " + Hex(1 + Pick(0x100)) + ",r0,r28");
            out.push_back("MOVBSU");
            break;
        case 6: out.push_back("TRAP 5"); break;
        default: {
            const std::string counter = "r" + std::to_string(20 + depth), top = Label();
            out.push_back("MOV " + Hex(1 + Pick(depth == 0 ? 12 : 5)) + "," + counter);
            out.push_back(top + ":");
            for (unsigned i = 0, n = 1 + Pick(3); i < n; ++i) Block(out, depth + 1);
            out.push_back("ADD -1," + counter);
            out.push_back("BNZ @" + top);
            break;
        }
        }
    }

    std::mt19937 rng_;  // the same sequence on every platform
    std::vector<std::string> subs_;
    int labels_ = 0;
};

// --- the cases -------------------------------------------------------------------

struct Case {
    std::string name;
    Listing code;
    uint32_t seed = 1;                  // slices and interrupts
    bool interrupts = true;
    uint16_t cpu = 16;                  // 29: the V832, with the end address
    std::string trigger, end;           // labels
    std::string start;                  // label: recording starts there (else at once)
    uint32_t delay = 0;
    uint64_t cycles = 1000000;          // a run that does not halt is broken off after about as many
    std::vector<uint32_t> capacities = {5, 40, 1000, 100000};
};

std::vector<Case> Cases() {
    std::vector<Case> cases;
    for (uint32_t seed : {11u, 37u, 115u, 146u}) {
        Case c;
        c.name = "generated program " + std::to_string(seed);
        c.code = Generator(seed).Program(30);
        c.seed = seed;
        cases.push_back(c);
    }
    {
        Case c;
        c.name = "a BR to itself";
        c.code = {"MOV 1,r10", "self:", "BR @self"};
        c.cycles = 3000;
        cases.push_back(c);
    }
    {
        Case c;
        c.name = "a loop of two instructions run 100000 times";
        c.code = {"EI", "MOVHI 2,r0,r20", "MOVEA -7960,r20,r20", "top:", "ADD -1,r20", "BNZ @top", "DI", "HALT"};
        c.capacities = {5, 1000};
        cases.push_back(c);
    }
    {
        Case c;
        c.name = "the trigger's delay ends inside a repeated loop";
        // The trigger address is watched in every round; the first counts.
        c.code = {"MOVEA 3000,r0,r20", "ADD 1,r10", "top:", "trig:", "ADD -1,r20", "BNZ @top", "HALT"};
        c.interrupts = false;
        c.trigger = "trig";
        c.delay = 2001;
        c.capacities = {5, 40, 3000, 100000};
        cases.push_back(c);
    }
    {
        // Each bit-string move makes more accesses than a frame keeps: its
        // overflow frame is one of the frames the delay counts.
        Case c;
        c.name = "the trigger's delay over frames with overflow frames";
        c.code = {"MOVEA 2000,r0,r6", "MOVEA 10,r0,r20", "top:", "MOVEA 2000,r0,r30", "MOV 0,r27",
                  "MOVEA 2040,r0,r29", "MOV 0,r26", "MOVEA 80,r0,r28", "trig:", "MOVBSU", "ADD -1,r20",
                  "BNZ @top", "HALT"};
        c.trigger = "trig";
        c.delay = 30;
        c.capacities = {5, 40, 1000};
        cases.push_back(c);
    }
    {
        Case c;
        c.name = "the start address inside a repeated loop";
        c.code = {"MOVEA 3000,r0,r20", "ADD 1,r10", "top:", "ADD -1,r20", "go:", "BNZ @top", "HALT"};
        c.start = "go";
        c.capacities = {5, 1000};
        cases.push_back(c);
    }
    {
        Case c;
        c.name = "the end address in a loop, after an inner loop's rounds";
        c.code = {"MOV 3,r21", "outer:", "MOVEA 1000,r0,r20", "inner:", "ADD -1,r20", "BNZ @inner", "end:",
                  "ADD -1,r21", "BNZ @outer", "HALT"};
        c.interrupts = false;
        c.cpu = 29;
        c.end = "end";
        c.capacities = {5, 40, 100000};
        cases.push_back(c);
    }
    return cases;
}

void LoadCase(Probe& p, const Case& c, std::map<std::string, uint32_t>* labels = nullptr) {
    const auto placed = LoadListing(p.sim, c.code);
    if (labels) *labels = placed;
    Assemble(p.sim, kInterruptHandler, {"ADD 1,r24", "ST.W r24,40[r6]", "RETI"});
    Assemble(p.sim, kTrapHandler, {"ADD 1,r25", "RETI"});
    p.sim.setReg(ZEL_REG_PC, kCode);
    p.sim.setReg(ZEL_REG_PSW, 0);
}

// --- frames ----------------------------------------------------------------------

struct Access {
    uint32_t address = 0, value = 0;
    unsigned status = 0, access = 0;  // as the data record shows them
    bool operator==(const Access&) const = default;
};

struct Frame {
    uint32_t pc = 0, halfwords = 0;
    bool wide = false;
    unsigned status = 0;
    uint64_t time = 0;
    std::vector<Access> accesses;
    bool operator==(const Frame&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Frame& f) {
    os << "pc " << std::hex << f.pc << " halfwords " << f.halfwords << (f.wide ? " wide" : "") << " status "
       << std::dec << f.status << " time " << f.time;
    for (const Access& a : f.accesses)
        os << " [" << std::hex << a.address << "=" << a.value << " st " << std::dec << a.status << " acc "
           << a.access << "]";
    return os;
}

// The frames the trace memory shows, oldest first.
std::vector<Frame> TraceFrames(Probe& p) {
    std::vector<Frame> frames;
    if (Open(p, 1, ZEL_TS_ABSOLUTE) != ZEL_OK) return frames;
    int32_t number = 0;
    for (const Record& r : ReadAll(p)) {
        if (frames.empty() || r.frame != number) {
            number = r.frame;
            frames.push_back({r.address, r.data, r.access == 2, r.status, r.time, {}});
        } else {
            frames.back().accesses.push_back({r.address, r.data, r.status, r.access});
            EXPECT_EQ(r.time, frames.back().time) << "a data record's time is its frame's";
        }
    }
    return frames;
}

// What a recorded run did, besides its frames: the cycle counts at which
// the interrupts were raised and at which the run ended, and why.
struct Recorded {
    std::vector<Frame> frames;
    std::vector<uint64_t> interrupts;
    uint64_t start = 0, end = 0;
    uint32_t causes = 0;
};

Recorded Record(const Case& c, uint32_t capacity, bool stopWhenFull) {
    Probe p;
    std::string error;
    EXPECT_TRUE(p.sim.loadBoardText("unit 2\nclock 10000000\n", "", error));  // a cycle a time unit
    p.sim.setCpuCode(c.cpu);
    p.sim.setTraceCapacity(capacity);
    std::map<std::string, uint32_t> labels;
    LoadCase(p, c, &labels);
    SetTraceMode(p, {.mode = static_cast<uint16_t>(stopWhenFull ? 1 : 0),
                     .start_kind = static_cast<uint16_t>(!c.start.empty()),
                     .delay = static_cast<uint16_t>(c.delay != 0),
                     .start = c.start.empty() ? 0 : labels.at(c.start), .delay_count = c.delay});
    if (!c.trigger.empty() || !c.end.empty()) {
        uint8_t trig[ZEL_TRIG_SIZE] = {};
        zel_put16(trig, ZEL_TRIG_ONE, 1);
        zel_put16(trig, ZEL_TRIG_ADDR_ENABLE, !c.trigger.empty());
        zel_put32(trig, ZEL_TRIG_ADDRESS, c.trigger.empty() ? 0 : labels.at(c.trigger));
        zel_put16(trig, ZEL_TRIG_END_ENABLE, !c.end.empty());
        zel_put32(trig, ZEL_TRIG_END, c.end.empty() ? 0 : labels.at(c.end));
        EXPECT_EQ(ZelSetTrigPoint(p.h, trig), ZEL_OK);
    }
    Recorded out;
    out.start = p.sim.cpu().cycles();
    EXPECT_EQ(ZelTrace(p.h, 1), ZEL_OK);
    std::mt19937 rng(c.seed);
    p.sim.setBudget(1, 0);
    EXPECT_EQ(ZelRun(p.h), ZEL_OK);
    while (p.sim.running() && p.sim.cpu().cycles() - out.start < c.cycles) {
        // Mostly short slices, now and then a long one.
        p.sim.setBudget(rng() % 4 == 0 ? 500 + rng() % 5000 : 1 + rng() % 20, 0);
        p.runStatus();
        if (c.interrupts && p.sim.running() && rng() % 3 == 0) {
            p.sim.raiseInterrupt(0);
            out.interrupts.push_back(p.sim.cpu().cycles());
        }
    }
    if (p.sim.running()) {
        EXPECT_EQ(ZelBreak(p.h), ZEL_OK);
    }
    out.causes = p.breakStatus();
    out.end = p.sim.cpu().cycles();
    out.frames = TraceFrames(p);
    return out;
}

// The reference: every instruction the CPU completed while run with the
// trace off up to each cycle at which the recorded run raised an interrupt
// (a pass of a bit-string instruction takes one, so that an interrupt can
// come in between passes), as its frame would show it, from the program's
// start on.
class Reference : private V830Observer {
public:
    Reference(const Case& c, const Recorded& run) {
        Probe p;
        LoadCase(p, c);
        V830Cpu& cpu = p.sim.cpu();
        cpu.setObserver(this);
        cpu.observeAccesses(true);
        cpu.observeInstructions(true);
        start_ = cpu.cycles();
        EXPECT_EQ(start_, run.start) << c.name;
        size_t raised = 0;
        for (;;) {
            for (; raised < run.interrupts.size() && run.interrupts[raised] <= cpu.cycles(); ++raised) {
                EXPECT_EQ(run.interrupts[raised], cpu.cycles()) << c.name << ": the reference ran past an interrupt";
                cpu.raiseInterrupt(0);
            }
            if (cpu.cycles() >= run.end) break;
            const uint64_t until = raised < run.interrupts.size() ? run.interrupts[raised] : run.end;
            if (cpu.run(until - cpu.cycles(), true).stop == V830Stop::Halted) break;
        }
        EXPECT_EQ(cpu.cycles(), run.end) << c.name;
        cpu.setObserver(nullptr);
    }
    const std::vector<Frame>& frames() const { return frames_; }

private:
    bool dataAccess(const V830Access& a) override {
        accesses_.push_back(a);
        return false;
    }
    bool retired(const V830Retired& r) override {
        if (r.flow == V830Flow::Interrupt) {
            // The interrupted instruction's frame, and the handler's first.
            if (!frames_.empty() && frames_.back().status == ZEL_TS_SEQ) frames_.back().status = ZEL_TS_INT;
            entered_ = ZEL_TS_INTJ;
            return false;
        }
        Frame f;
        f.pc = r.pc;
        f.wide = r.length == 4;
        f.halfwords = r.halfword1 | (f.wide ? uint32_t{r.halfword2} << 16 : 0);
        f.time = r.cycle - start_;
        f.status = Status(r);
        if (f.status == ZEL_TS_SEQ && entered_ != 0) f.status = entered_;
        entered_ = r.flow == V830Flow::Trap || r.flow == V830Flow::Exception ? ZEL_TS_EXPJ : 0;
        // A frame keeps its first four accesses; an overflow frame after it
        // tells that there were more.
        for (size_t i = 0; i < accesses_.size() && i < 4; ++i) {
            const V830Access& a = accesses_[i];
            const unsigned size = a.size == 4 ? 2 : a.size == 2 ? 1 : 0;
            const unsigned status = a.write ? (i ? ZEL_TS_WR2 : ZEL_TS_WR1) : (i ? ZEL_TS_RD2 : ZEL_TS_RD1);
            f.accesses.push_back({a.address, a.value, status, size | (a.io ? ZEL_TREC_ACCESS_IO : 0u)});
        }
        frames_.push_back(f);
        if (accesses_.size() > 4) frames_.push_back({.status = ZEL_TS_OVRFLW, .time = f.time, .accesses = {}});
        accesses_.clear();
        return false;
    }
    static unsigned Status(const V830Retired& r) {
        switch (r.flow) {
        case V830Flow::BranchTaken: return ZEL_TS_CJMP;
        case V830Flow::Jump: return ZEL_TS_JMPR;
        case V830Flow::JumpAndLink: return ZEL_TS_JAL;
        case V830Flow::JumpRegister: return (r.halfword1 & 31) == 31 ? ZEL_TS_JREG2 : ZEL_TS_JREG1;
        case V830Flow::Return: return ZEL_TS_RETI1;
        case V830Flow::Trap: return ZEL_TS_TRAP;
        case V830Flow::Exception: return ZEL_TS_EXP;
        default: return ZEL_TS_SEQ;
        }
    }

    uint64_t start_ = 0;
    unsigned entered_ = 0;
    std::vector<V830Access> accesses_;
    std::vector<Frame> frames_;
};

// The frames a recording of the reference holds: from where it starts up
// to where the trigger's delay or the end address ended it, the newest
// `capacity` of them, or the oldest when the trace stops when full.
std::vector<Frame> Expected(const Case& c, const std::map<std::string, uint32_t>& labels, std::vector<Frame> all,
                            uint32_t capacity, bool stopWhenFull) {
    if (!c.start.empty()) {
        // From the first time the start address runs, timed from there.
        size_t at = 0;
        while (at < all.size() && all[at].pc != labels.at(c.start)) ++at;
        const uint64_t before = at == 0 ? 0 : all[at - 1].time;
        all.erase(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(at));
        for (Frame& f : all) f.time -= before;
    }
    if (!all.empty()) all.front().status = ZEL_TS_TRCST;
    auto first = [&all](uint32_t pc) {
        for (size_t i = 0; i < all.size(); ++i)
            if (all[i].pc == pc && all[i].status != ZEL_TS_OVRFLW) return i;
        return all.size();
    };
    size_t last = all.size();
    if (!c.trigger.empty()) {
        const size_t trig = first(labels.at(c.trigger));
        if (trig < all.size()) {
            all[trig].status = ZEL_TS_TRIG;
            last = std::min(last, trig + 1 + c.delay);
        }
    }
    if (!c.end.empty()) last = std::min(last, first(labels.at(c.end)) + 1);
    // The last instruction's overflow frame comes with it, unless the
    // memory is full.
    if (last < all.size() && all[last].status == ZEL_TS_OVRFLW) ++last;
    if (stopWhenFull) last = std::min<size_t>(last, capacity);
    if (last < all.size()) {
        all.resize(last);
        // An interrupt accepted after the recording ended is not in it.
        if (all.back().status == ZEL_TS_INT) all.back().status = ZEL_TS_SEQ;
    }
    if (all.size() > capacity) all.erase(all.begin(), all.end() - capacity);
    return all;
}

TEST(ZelTraceReference, RecordedRunsShowTheFramesOfAStepByStepRun) {
    for (const Case& c : Cases()) {
        std::map<std::string, uint32_t> labels;
        {
            Probe p;
            labels = LoadListing(p.sim, c.code);
        }
        std::vector<Frame> reference;
        Recorded first;
        for (bool stopWhenFull : {false, true}) {
            for (uint32_t capacity : c.capacities) {
                // A memory that stops when full before the trigger's delay
                // ends never ends the run.
                if (stopWhenFull && c.delay != 0 && capacity <= c.delay) continue;
                const std::string where = c.name + ", " + std::to_string(capacity) + " frames, " +
                                          (stopWhenFull ? "stop when full" : "wrap");
                const Recorded run = Record(c, capacity, stopWhenFull);
                // The slices, and so the interrupts, do not depend on the
                // trace memory: one reference serves every recording.
                if (reference.empty()) {
                    reference = Reference(c, run).frames();
                    first = run;
                }
                EXPECT_EQ(run.interrupts, first.interrupts) << where;
                EXPECT_EQ(run.end, first.end) << where;
                if (!c.trigger.empty()) {
                    EXPECT_EQ(run.causes & CauseBit(ZEL_CAUSE_TRIGGER), CauseBit(ZEL_CAUSE_TRIGGER)) << where;
                }
                const std::vector<Frame> want = Expected(c, labels, reference, capacity, stopWhenFull);
                EXPECT_EQ(run.frames.size(), want.size()) << where;
                const size_t n = std::min(run.frames.size(), want.size());
                for (size_t i = 0; i < n; ++i) {
                    const Frame& got = run.frames[stopWhenFull ? i : run.frames.size() - n + i];
                    const Frame& expect = want[stopWhenFull ? i : want.size() - n + i];
                    if (!(got == expect)) {
                        ADD_FAILURE() << where << ": frame " << (stopWhenFull ? i : run.frames.size() - n + i) + 1
                                      << " of " << run.frames.size() << "\n  got:      " << got
                                      << "\n  expected: " << expect;
                        break;
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace zelsim::test
