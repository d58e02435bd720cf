#include "support/wave_bytes.h"

namespace test {
namespace {

void put16(std::vector<unsigned char>& out, uint32_t v) {
  out.push_back(static_cast<unsigned char>(v));
  out.push_back(static_cast<unsigned char>(v >> 8));
}
void put32(std::vector<unsigned char>& out, uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}
void tag(std::vector<unsigned char>& out, const char* t) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(t[i]));
}

}  // namespace

std::vector<unsigned char> wave_bytes(const std::vector<unsigned char>& samples, const WaveShape& shape) {
  std::vector<unsigned char> body;
  tag(body, "WAVE");
  tag(body, "fmt ");
  put32(body, shape.fmt_size);
  std::vector<unsigned char> fmt;
  uint16_t block = static_cast<uint16_t>(shape.channels * shape.bits / 8);
  put16(fmt, shape.format_tag);
  put16(fmt, shape.channels);
  put32(fmt, shape.rate);
  put32(fmt, shape.rate * block);
  put16(fmt, block);
  put16(fmt, shape.bits);
  put16(fmt, 0);
  fmt.resize(shape.fmt_size, 0);
  body.insert(body.end(), fmt.begin(), fmt.end());
  if (shape.fmt_size & 1) body.push_back(0);
  if (shape.extra_chunk) {
    tag(body, "LIST");
    put32(body, 5);
    tag(body, "INFO");
    body.push_back('x');
    body.push_back(0);  // pad byte
  }
  tag(body, "data");
  put32(body, static_cast<uint32_t>(samples.size()));
  body.insert(body.end(), samples.begin(), samples.end());
  if (samples.size() & 1) body.push_back(0);
  std::vector<unsigned char> out;
  tag(out, "RIFF");
  put32(out, static_cast<uint32_t>(body.size()));
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

std::vector<unsigned char> tone_samples(uint32_t count, int seed, const WaveShape& shape) {
  std::vector<unsigned char> out;
  const uint32_t period = 8 + static_cast<uint32_t>(seed % 17) * 2;
  for (uint32_t i = 0; i < count; ++i) {
    for (uint16_t c = 0; c < shape.channels; ++c) {
      bool high = (i / (period / 2)) % 2 == 0;
      if (shape.bits == 8) {
        out.push_back(static_cast<unsigned char>(high ? 0x80 + 40 + seed % 50 : 0x80 - 40 - seed % 50));
      } else {
        int16_t v = static_cast<int16_t>(high ? 8000 + seed * 10 : -8000 - seed * 10);
        put16(out, static_cast<uint16_t>(v));
      }
    }
  }
  return out;
}

std::vector<unsigned char> sound_pack(const std::vector<std::vector<unsigned char>>& entries) {
  std::vector<unsigned char> out;
  put16(out, static_cast<uint32_t>(entries.size()));
  uint32_t offset = static_cast<uint32_t>(2 + 4 * entries.size());
  for (const auto& e : entries) {
    put32(out, offset);
    offset += static_cast<uint32_t>(e.size());
  }
  for (const auto& e : entries) out.insert(out.end(), e.begin(), e.end());
  return out;
}

}  // namespace test
