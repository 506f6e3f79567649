// Cost of one request and answer through the simulated backend and device,
// of an enumeration with several devices, and of a descriptor summary.
#include "HidReportDescriptor.h"
#include "SimulatedHidBackend.h"
#include "SimulatedVT40.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// Wraps a payload as E0 A2, a 16-bit length with the low byte first, cmd, module, address, payload
// and a one-byte checksum, so a frame is payload + 8 bytes long.
QByteArray frame(std::uint8_t cmd, std::uint8_t module, std::uint8_t address, const QByteArray& payload)
{
    QByteArray f;
    // The 4 covers cmd, module, address and the checksum; a 14-byte payload gives 18.
    const int length = payload.size() + 4;
    f.append(char(0xE0)).append(char(0xA2)).append(char(length & 0xFF)).append(char(length >> 8));
    f.append(char(cmd)).append(char(module)).append(char(address)).append(payload);
    // The sum leaves out A2 and both length bytes, and only its low byte is sent: for B0, 00, 15
    // without payload it is 0x1A5, sent as A5.
    unsigned sum = 0xE0u + cmd + module + address;
    for (char c : payload)
        sum += std::uint8_t(c);
    f.append(char(sum & 0xFF));
    return f;
}

// Opening the device and building the report stay outside the timed loop. The request must fit in
// 256 bytes.
void roundTrip(benchmark::State& state, const QByteArray& request)
{
    SimulatedHidBackend backend;
    SimulatedVT40 device;
    auto handle = backend.open(device.attach(backend), HID_ACCESS_READ_WRITE);
    // Byte 0 is the report ID and stays 0, so the frame starts at byte 1.
    std::uint8_t out[257] = {};
    std::memcpy(out + 1, request.constData(), size_t(request.size()));
    std::uint8_t in[257];
    for (auto _ : state) {
        handle->setOutputReport(out, 257);
        if (!handle->getInputReport(in, 257))
            state.SkipWithError("no answer");
        benchmark::DoNotOptimize(in);
    }
}

void BM_StatusRead(benchmark::State& state)
{
    roundTrip(state, frame(0xB0, 0, 0x15, QByteArray()));
}
BENCHMARK(BM_StatusRead);

void BM_ChannelBlockRead(benchmark::State& state)
{
    roundTrip(state, frame(0xB0, 0, 0x04, QByteArray(1, char(3))));
}
BENCHMARK(BM_ChannelBlockRead);

void BM_BandWrite(benchmark::State& state)
{
    // Two zero bytes, then three floats in host byte order.
    QByteArray band(14, '\0');
    const float values[3] = {1000.0f, 3.0f, 4.3f};
    std::memcpy(band.data() + 2, values, sizeof values);
    roundTrip(state, frame(0xB7, 1, 0x10, band));
}
BENCHMARK(BM_BandWrite);

void BM_Enumerate(benchmark::State& state)
{
    SimulatedHidBackend backend;
    // Declared after the backend, so the devices are destroyed before it.
    std::vector<std::unique_ptr<SimulatedVT40>> devices;
    for (int i = 0; i < state.range(0); ++i) {
        devices.push_back(std::make_unique<SimulatedVT40>());
        devices.back()->attach(backend);
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(backend.enumerate());
}
BENCHMARK(BM_Enumerate)->Arg(1)->Arg(8);

void BM_DescriptorSummary(benchmark::State& state)
{
    // Decoded once up front, so only the parsing is timed.
    const QByteArray descriptor = QByteArray::fromHex(
        "0600FF0901A1010902150026FF007508960001810209039600019102090495" "40B102C0");
    for (auto _ : state)
        benchmark::DoNotOptimize(parseHidReportDescriptor(descriptor));
}
BENCHMARK(BM_DescriptorSummary);

}  // namespace

BENCHMARK_MAIN();
