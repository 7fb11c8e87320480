-- wrk: POST the remote-configuration read of the game's build 4 (no credential, as the game sends it).
wrk.method = "POST"
wrk.headers["Content-Type"] = "application/json"
wrk.body = '{"applicationId": "org.caminhos.game", "os": "Android", "buildCode": "4"}'

done = function(summary, latency, requests)
  io.write(string.format("RESULT requests/s %.1f p50_ms %.2f p99_ms %.2f non2xx %d errors %d\n",
    summary.requests / (summary.duration / 1e6), latency:percentile(50) / 1000, latency:percentile(99) / 1000,
    summary.errors.status, summary.errors.connect + summary.errors.read + summary.errors.write + summary.errors.timeout))
end
