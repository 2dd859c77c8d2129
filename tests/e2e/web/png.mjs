// PNG files read for the browser checks, apart from the page's own writer: every
// chunk's CRC checked, the image data inflated (zlib checks its Adler-32) and
// unfiltered. 8 bits a sample, not interlaced: indexed (with its palette), RGB, RGBA.
import {crc32, inflateSync} from "node:zlib";

const SIGNATURE = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
const CHANNELS = {2: 3, 3: 1, 6: 4}; // by colour type

// {width, height, colourType, palette (RGB triples, indexed only), pixels (the samples,
// rows back to back)}; throws on anything else.
export function readPng(file) {
    if (file.length < SIGNATURE.length || !file.subarray(0, 8).equals(SIGNATURE)) {
        throw new Error("not a PNG file");
    }
    let at = 8;
    let header = null;
    let palette = null;
    const data = [];
    for (;;) {
        if (at + 12 > file.length) {
            throw new Error("the file ends inside a chunk");
        }
        const length = file.readUInt32BE(at);
        const type = file.toString("latin1", at + 4, at + 8);
        if (at + 12 + length > file.length) {
            throw new Error(`chunk ${type} runs past the end`);
        }
        const body = file.subarray(at + 8, at + 8 + length);
        if (crc32(file.subarray(at + 4, at + 8 + length)) !== file.readUInt32BE(at + 8 + length)) {
            throw new Error(`chunk ${type}: wrong CRC`);
        }
        at += 12 + length;
        if (type === "IHDR") {
            header = {width: body.readUInt32BE(0), height: body.readUInt32BE(4), depth: body[8],
                      colourType: body[9], interlace: body[12]};
        } else if (type === "PLTE") {
            palette = Buffer.from(body);
        } else if (type === "IDAT") {
            data.push(body);
        } else if (type === "IEND") {
            break;
        }
    }
    const channels = header ? CHANNELS[header.colourType] : undefined;
    if (!header || header.depth !== 8 || header.interlace !== 0 || !channels) {
        throw new Error(`a PNG this reader does not take: ${JSON.stringify(header)}`);
    }
    const raw = inflateSync(Buffer.concat(data));
    const stride = header.width * channels;
    if (raw.length !== (stride + 1) * header.height) {
        throw new Error(`${raw.length} bytes of image data for ${header.width} x ${header.height}`);
    }
    const pixels = Buffer.alloc(stride * header.height);
    for (let y = 0; y < header.height; ++y) {
        const filter = raw[y * (stride + 1)];
        const row = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
        const out = y * stride;
        for (let i = 0; i < stride; ++i) {
            const left = i >= channels ? pixels[out + i - channels] : 0;
            const up = y > 0 ? pixels[out - stride + i] : 0;
            const upLeft = y > 0 && i >= channels ? pixels[out - stride + i - channels] : 0;
            let predicted = 0;
            if (filter === 1) {
                predicted = left;
            } else if (filter === 2) {
                predicted = up;
            } else if (filter === 3) {
                predicted = (left + up) >> 1;
            } else if (filter === 4) {
                const p = left + up - upLeft;
                const [pa, pb, pc] = [Math.abs(p - left), Math.abs(p - up), Math.abs(p - upLeft)];
                predicted = pa <= pb && pa <= pc ? left : pb <= pc ? up : upLeft;
            } else if (filter !== 0) {
                throw new Error(`row ${y}: filter ${filter}`);
            }
            pixels[out + i] = (row[i] + predicted) & 0xff;
        }
    }
    return {width: header.width, height: header.height, colourType: header.colourType, palette,
            pixels};
}

// The picture as RGB, rows back to back (an indexed one through its palette).
export function rgbOf(png) {
    const count = png.width * png.height;
    const rgb = Buffer.alloc(count * 3);
    const channels = CHANNELS[png.colourType];
    for (let i = 0; i < count; ++i) {
        if (png.colourType === 3) {
            const index = png.pixels[i];
            if (index * 3 + 3 > png.palette.length) {
                throw new Error(`pixel ${i}: index ${index} beyond the palette`);
            }
            png.palette.copy(rgb, i * 3, index * 3, index * 3 + 3);
        } else {
            png.pixels.copy(rgb, i * 3, i * channels, i * channels + 3);
        }
    }
    return rgb;
}
