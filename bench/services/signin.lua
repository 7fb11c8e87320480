-- wrk: POST the e-mail sign-in of one account (CREDENTIAL, EMAIL and PASSWORD come from the environment).
wrk.method = "POST"
wrk.headers["Content-Type"] = "application/json"
wrk.headers["Authorization"] = "Basic " .. os.getenv("CREDENTIAL")
wrk.body = '{"email": "' .. os.getenv("EMAIL") .. '", "password": "' .. os.getenv("PASSWORD") .. '"}'

done = function(summary, latency, requests)
  io.write(string.format("RESULT requests/s %.1f p50_ms %.2f p99_ms %.2f non2xx %d errors %d\n",
    summary.requests / (summary.duration / 1e6), latency:percentile(50) / 1000, latency:percentile(99) / 1000,
    summary.errors.status, summary.errors.connect + summary.errors.read + summary.errors.write + summary.errors.timeout))
end
