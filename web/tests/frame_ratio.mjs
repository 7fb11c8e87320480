// The board scene's frame in the browser against a page that only clears a WebGL 2 canvas of the
// same size, in one run of one browser:  node web/tests/frame_ratio.mjs [FRAMES]
// Prints both medians and their ratio (a figure, not a test: it passes whatever it measures).
import { openGame, sleep, startServer, waitForLine } from "./browser.mjs";

const frames = Number(process.argv[2] || 300);
const server = await startServer();
const game = await openGame(server, { query: "?arg=--new-game&arg=Bia:cpu,Caio:cpu,Duda:cpu" });
try {
  // The anchor first, in a second tab of the same browser at the same size.
  const anchor = await game.browser.newPage();
  await anchor.setViewport({ width: 1280, height: 720 });
  await anchor.setContent(`<canvas id="c" style="position:fixed;inset:0;width:100vw;height:100vh"></canvas>`);
  const clearMedian = await anchor.evaluate((count) => new Promise((done) => {
    const canvas = document.getElementById("c");
    canvas.width = 1280;
    canvas.height = 720;
    const gl = canvas.getContext("webgl2");
    const times = [];
    let last = performance.now();
    function frame(now) {
      gl.clearColor(0.5, 0.8, 0.9, 1);
      gl.clear(gl.COLOR_BUFFER_BIT | gl.DEPTH_BUFFER_BIT);
      times.push(now - last);
      last = now;
      if (times.length < count) requestAnimationFrame(frame);
      else done(times.slice(1).sort((a, b) => a - b)[Math.floor((times.length - 1) / 2)]);
    }
    requestAnimationFrame(frame);
  }), frames);
  await anchor.close();

  await game.page.bringToFront();
  await waitForLine(game, /Scene loaded: 5_Game new/);
  // The intro's camera flight is over after a few seconds; the next full figure line is the board's.
  await sleep(3000);
  const [, boardMedian] = await waitForLine(game, /caminhos: frames \d+ frames: median ([\d.]+) ms/,
    { from: game.lines.length, timeoutMs: 120000 });
  console.log(`clear-only WebGL 2 page: median ${clearMedian.toFixed(2)} ms a frame`);
  console.log(`board scene: median ${boardMedian} ms a frame`);
  console.log(`ratio: ${(Number(boardMedian) / clearMedian).toFixed(2)}`);
} finally {
  await game.browser.close();
  server.close();
}
